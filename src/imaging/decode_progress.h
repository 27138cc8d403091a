#pragma once
// Lets work that only reads a decoded image start while the decoder is still writing it (the
// smart shrink of a large start file), and lets a decode whose result is no longer wanted
// stop. A decoder that supports it reports the image it writes into and how many rows from
// the top are final to the observer it is given; decoders that do not simply report nothing.

#include "imaging/image.h"

namespace vexlor {

class DecodeProgress {
 public:
  virtual ~DecodeProgress() = default;
  // The image the decoder writes into; its pixels stay where they are when it is returned.
  // A decoder reports rows only of an image it returns: once a row is reported, a failure
  // later still returns the image (what is missing filled in).
  virtual void ImageCreated(const Image& image) noexcept = 0;
  // Rows 0 .. rows - 1 hold their final pixels; never called with fewer rows than before.
  virtual void RowsDone(int rows) noexcept = 0;
  // True when the result is no longer wanted: a decoder that checks may stop early.
  virtual bool StopRequested() const noexcept { return false; }
};

}  // namespace vexlor
