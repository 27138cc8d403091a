#pragma once
// PNG row filters for the encoder: each row is stored as the difference between its bytes and
// a prediction from the bytes to the left (`bpp` bytes back) and above.

#include <cstddef>
#include <cstdint>

namespace vexlor {

enum class PngFilter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// Writes the `bytes` bytes of `row` filtered with `filter` to `out`. `above` is the row before
// (all zeros for the first row); `bpp` is the bytes per pixel (1 to 8).
void FilterPngRow(PngFilter filter, const std::uint8_t* row, const std::uint8_t* above,
                  std::size_t bytes, int bpp, std::uint8_t* out);

// The filter whose output has the smallest sum of magnitudes, each byte read as a signed
// value: the usual estimate of which filter compresses a row of a photograph best. Rows of
// 4096 bytes or more are judged by a quarter of their bytes, spread along the row.
PngFilter ChooseSmoothPngFilter(const std::uint8_t* row, const std::uint8_t* above,
                                std::size_t bytes, int bpp);

}  // namespace vexlor
