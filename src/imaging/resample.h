#pragma once
// Smooth resampling: area averaging when shrinking, interpolation when enlarging.

#include <memory>

#include "imaging/image.h"

namespace vexlor {

// Resamples a src_w x src_h pixel block into a dst_w x dst_h block. With `has_alpha`, colours
// are weighted by their alpha so that transparent pixels do not darken the edges.
bool ResamplePixels(const Pixel* src, int src_w, int src_h, Pixel* dst, int dst_w, int dst_h,
                    bool has_alpha);

// The same resampling made a few output rows at a time, by one thread, so that rows can be
// made while the source is still being written: output row y reads source rows below
// SourceRowsNeeded(y) only, and comes out exactly as ResamplePixels makes it.
class RowResampler {
 public:
  virtual ~RowResampler() = default;
  // None when the sizes are not acceptable or equal, or memory runs out. With `ring_rows`
  // above 0, `src` holds only that many rows, source row r at row r % ring_rows: the caller
  // writes each row there once every output row still to be made has done with its
  // predecessor in that place.
  static std::unique_ptr<RowResampler> Create(const Pixel* src, int src_w, int src_h, Pixel* dst,
                                              int dst_w, int dst_h, bool has_alpha,
                                              int ring_rows = 0);
  // How many source rows, from the top, output row y reads; rises with y.
  virtual int SourceRowsNeeded(int y) const = 0;
  // The first source row output row y reads; never falls as y rises.
  virtual int FirstSourceRow(int y) const = 0;
  // Makes output rows y0 .. y1 - 1.
  virtual void MakeRows(int y0, int y1) = 0;
};

// Resizes the image in place with smooth resampling; false (image unchanged) when the size is
// not acceptable or memory runs out.
bool ResizeImage(Image& image, int width, int height);

// A smoothly resampled copy of the image (frames included); none when the size is not
// acceptable or memory runs out.
std::optional<Image> ResizedCopy(const Image& image, int width, int height);

}  // namespace vexlor
