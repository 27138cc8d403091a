/*
 * Makes a new image that is the source turned by whole quarter turns. RotateImage reduces the
 * count to 0..3, copies the source for 0, and refuses empty or animated sources. It then allocates
 * a target, with width and height swapped for odd turns, and fills it: TurnHalf reverses whole
 * rows, while TurnQuarter walks the source in 64 x 64 blocks and places each pixel through two
 * index mappings.
 */
#include "imaging/rotate_image.h"

#include <algorithm>

namespace vexlor {

namespace {

// Blocks of the source small enough that the rows of the target they touch stay in cache.
constexpr int kBlock = 64;

// Odd turns: source (x, y) goes to target column `column(y)` of target row `row(x)`.
template <typename Row, typename Column>
void TurnQuarter(const Image& source, Image& target, Row row, Column column) {
  const int w = source.Width(), h = source.Height();
  for (int y0 = 0; y0 < h; y0 += kBlock) {
    const int y1 = std::min(h, y0 + kBlock);
    for (int x0 = 0; x0 < w; x0 += kBlock) {
      const int x1 = std::min(w, x0 + kBlock);
      for (int y = y0; y < y1; ++y) {
        const Pixel* in = source.Row(y);
        const int to = column(y);
        // Source x picks the target row and source y the column; for 1 turn with h = 2, pixel (0,
        // 0) lands in row 0, column 1.
        for (int x = x0; x < x1; ++x) target.Row(row(x))[to] = in[x];
      }
    }
  }
}

void TurnHalf(const Image& source, Image& target) {
  const int w = source.Width(), h = source.Height();
  for (int y = 0; y < h; ++y)
    std::reverse_copy(source.Row(y), source.Row(y) + w, target.Row(h - 1 - y));
}

}  // namespace

int NormalizeQuarterTurns(int turns) {
  // The remainder keeps the sign of `turns`, so -1 gives -1, and adding 4 makes it 3.
  const int r = turns % 4;
  return r < 0 ? r + 4 : r;
}

std::optional<Image> RotateImage(const Image& source, int quarterTurns) {
  const int k = NormalizeQuarterTurns(quarterTurns);
  // Zero turns return before the checks below, so an empty or animated image is still copied.
  if (k == 0) return source.Copy();
  if (source.IsEmpty() || source.IsAnimated()) return std::nullopt;
  const int w = source.Width(), h = source.Height();
  std::optional<Image> target = k == 2 ? source.NewWithSize(w, h) : source.NewWithSize(h, w);
  if (!target) return std::nullopt;
  switch (k) {
    case 1:
      TurnQuarter(
          source, *target, [](int x) { return x; }, [h](int y) { return h - 1 - y; });
      break;
    case 2: TurnHalf(source, *target); break;
    case 3:
      TurnQuarter(
          source, *target, [w](int x) { return w - 1 - x; }, [](int y) { return y; });
      break;
  }
  return target;
}

}  // namespace vexlor
