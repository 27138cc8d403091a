#pragma once
// Lets work that only reads a decoded image start while the decoder is still writing it (the
// smart shrink of a large start file). A decoder that supports it reports the image it
// writes into and how many rows from the top are final; decoders that do not simply report
// nothing. Reports go to the observer installed on the decoding thread.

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

// The observer of decodes on this thread, or null.
DecodeProgress* CurrentDecodeProgress();

// Installs an observer on this thread for its lifetime.
class ScopedDecodeProgress {
 public:
  explicit ScopedDecodeProgress(DecodeProgress* progress);
  ~ScopedDecodeProgress();
  ScopedDecodeProgress(const ScopedDecodeProgress&) = delete;
  ScopedDecodeProgress& operator=(const ScopedDecodeProgress&) = delete;

 private:
  DecodeProgress* previous_;
};

}  // namespace vexlor
