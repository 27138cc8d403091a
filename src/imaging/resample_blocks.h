#pragma once
// The two pixel blocks of one resampling, as both of the resampler's paths read and write them.
// Used by resample.cpp and resample_fixed.h only.

#include <cstddef>

#include "imaging/pixel.h"

namespace vexlor::resampling {

struct ResampleBlocks {
  const Pixel* src;
  int srcW, srcH;
  Pixel* dst;
  int dstW, dstH;
  // Colours are weighted by their alpha.
  bool alpha;
  // Above 0, `src` holds only this many rows: source row r is row r % ringRows.
  int ringRows = 0;

  const Pixel* SourceRow(int row) const {
    return src + std::size_t(ringRows > 0 ? row % ringRows : row) * std::size_t(srcW);
  }
  Pixel* OutputRow(int y) const { return dst + std::size_t(y) * std::size_t(dstW); }
};

}  // namespace vexlor::resampling
