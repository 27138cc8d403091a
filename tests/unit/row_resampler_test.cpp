/*
 * Checks RowResampler, which makes the rows of a resampled image one range at a time, against a
 * single ResamplePixels call on the whole image. The tests make rows in uneven chunks, spoil the
 * source rows past SourceRowsNeeded, and feed the source through a ring that holds only a few
 * rows; each way must give the same pixels as the whole resample. Create must also refuse sizes it
 * cannot or need not handle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/image.h"
#include "imaging/resample.h"

namespace vexlor {
namespace {

std::vector<Pixel> NoisePixels(int width, int height, bool alpha, std::uint32_t seed) {
  std::vector<Pixel> pixels(std::size_t(width) * std::size_t(height));
  std::uint32_t state = seed;
  for (Pixel& p : pixels) {
    // A linear congruential step in 32 bits that wraps on overflow, so a given seed gives the same
    // noise on every run.
    state = state * 1664525u + 1013904223u;
    // Without alpha the top byte is forced to all ones; with alpha every bit is noise.
    p = alpha ? state : (state | 0xFF000000u);
  }
  return pixels;
}

struct SizeCase {
  int srcW, srcH, dstW, dstH;
  bool alpha;
};

// Shrinking (fixed point), enlarging, one axis each way, and ratios beyond the fixed-point
// range (the float path).
const SizeCase kCases[] = {
    {60, 40, 19, 13, false}, {60, 40, 19, 13, true},  {17, 9, 40, 31, false},
    {17, 9, 40, 31, true},   {50, 12, 20, 30, false}, {300, 200, 4, 3, false},
    {300, 200, 4, 3, true},  {7, 300, 9, 2, false},   {64, 64, 32, 32, false},
};

TEST(RowResampler, RowsMadeInAnyChunksEqualTheWholeResample) {
  for (const SizeCase& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.srcW << "x" << c.srcH << " -> " << c.dstW << "x"
                                      << c.dstH << (c.alpha ? " alpha" : ""));
    const std::vector<Pixel> src = NoisePixels(c.srcW, c.srcH, c.alpha, 7);
    std::vector<Pixel> whole(std::size_t(c.dstW) * std::size_t(c.dstH));
    ASSERT_TRUE(ResamplePixels(src.data(), c.srcW, c.srcH, whole.data(), c.dstW, c.dstH, c.alpha));
    // A fill value that an unwritten output row would still show, so a skipped row fails the
    // comparison.
    std::vector<Pixel> rows(whole.size(), 0x12345678u);
    auto resampler =
        RowResampler::Create(src.data(), c.srcW, c.srcH, rows.data(), c.dstW, c.dstH, c.alpha);
    ASSERT_NE(resampler, nullptr);
    int y = 0;
    // Chunks cycle through 1, 2, 3, 1 and so on, so 13 rows are made as [0,1), [1,3), [3,6),
    // [6,7), [7,9), [9,12) and [12,13). For a height of 2 the second chunk is clamped from [1,3)
    // to [1,2).
    for (int chunk = 1; y < c.dstH; chunk = chunk % 3 + 1) {
      const int end = std::min(c.dstH, y + chunk);
      resampler->MakeRows(y, end);
      y = end;
    }
    EXPECT_EQ(rows, whole);
  }
}

TEST(RowResampler, EachRowReadsOnlyTheSourceRowsItNeeds) {
  for (const SizeCase& c : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << c.srcW << "x" << c.srcH << " -> " << c.dstW << "x" << c.dstH);
    const std::vector<Pixel> src = NoisePixels(c.srcW, c.srcH, c.alpha, 11);
    std::vector<Pixel> whole(std::size_t(c.dstW) * std::size_t(c.dstH));
    ASSERT_TRUE(ResamplePixels(src.data(), c.srcW, c.srcH, whole.data(), c.dstW, c.dstH, c.alpha));
    std::vector<Pixel> partial = src;
    std::vector<Pixel> out(whole.size());
    auto resampler =
        RowResampler::Create(partial.data(), c.srcW, c.srcH, out.data(), c.dstW, c.dstH, c.alpha);
    ASSERT_NE(resampler, nullptr);
    int previous = 0;
    for (int y = 0; y < c.dstH; ++y) {
      // SourceRowsNeeded(y) counts the leading source rows that output row y reads. It must not
      // fall as y rises, and it stays between one and the source height.
      const int needed = resampler->SourceRowsNeeded(y);
      EXPECT_GE(needed, previous);
      EXPECT_GE(needed, 1);
      EXPECT_LE(needed, c.srcH);
      previous = needed;
      // The rows not yet "decoded" hold garbage, which must not show.
      partial = src;
      // Every pixel past the needed rows is overwritten, and partial is restored from src for each
      // row, so only the current row's needs are tested.
      for (std::size_t i = std::size_t(needed) * std::size_t(c.srcW); i < partial.size(); ++i) {
        partial[i] = 0xDEADBEEFu;
      }
      resampler->MakeRows(y, y + 1);
      const std::size_t row = std::size_t(y) * std::size_t(c.dstW);
      EXPECT_TRUE(std::equal(whole.begin() + std::ptrdiff_t(row),
                             whole.begin() + std::ptrdiff_t(row + std::size_t(c.dstW)),
                             out.begin() + std::ptrdiff_t(row)))
          << "row " << y;
    }
    // The last output row reaches the bottom source row.
    EXPECT_EQ(previous, c.srcH);
  }
}

// Source rows kept only in a ring of a few rows, each written once the output rows still to
// be made no longer read the row it replaces: the same result as from the whole source.
TEST(RowResampler, RowsReadFromARingOfRowsEqualTheWholeResample) {
  for (const SizeCase& c : kCases) {
    if (c.dstH > c.srcH) continue;  // rings are for shrinking
    SCOPED_TRACE(::testing::Message() << c.srcW << "x" << c.srcH << " -> " << c.dstW << "x"
                                      << c.dstH << (c.alpha ? " alpha" : ""));
    const std::vector<Pixel> src = NoisePixels(c.srcW, c.srcH, c.alpha, 13);
    std::vector<Pixel> whole(std::size_t(c.dstW) * std::size_t(c.dstH));
    ASSERT_TRUE(ResamplePixels(src.data(), c.srcW, c.srcH, whole.data(), c.dstW, c.dstH, c.alpha));
    // The probe is only asked about rows and never makes any, so whole keeps the reference pixels
    // even though it is passed as the destination.
    auto probe =
        RowResampler::Create(src.data(), c.srcW, c.srcH, whole.data(), c.dstW, c.dstH, c.alpha);
    ASSERT_NE(probe, nullptr);
    int widest = 1;
    for (int y = 0; y < c.dstH; ++y) {
      // The span from the first to the last source row that any output row reads. Because
      // FirstSourceRow never falls, this bounds how many rows must be held at once.
      widest = std::max(widest, probe->SourceRowsNeeded(y) - probe->FirstSourceRow(y));
      if (y > 0) {
        EXPECT_GE(probe->FirstSourceRow(y), probe->FirstSourceRow(y - 1));
      }
    }
    // The ring has one slot more than the widest span. Source row r goes to slot r % ring_rows and
    // overwrites row r - ring_rows.
    const int ring_rows = widest + 1;
    std::vector<Pixel> ring(std::size_t(ring_rows) * std::size_t(c.srcW), 0xDEADBEEFu);
    std::vector<Pixel> out(whole.size(), 0x12345678u);
    auto resampler = RowResampler::Create(ring.data(), c.srcW, c.srcH, out.data(), c.dstW, c.dstH,
                                          c.alpha, ring_rows);
    ASSERT_NE(resampler, nullptr);
    int made = 0;
    for (int row = 0; row < c.srcH; ++row) {
      if (made < c.dstH) {
        // Before source row r replaces row r - ring_rows, the next output row still to be made
        // must start after that row, or it would read overwritten data.
        ASSERT_GT(resampler->FirstSourceRow(made), row - ring_rows);
      }
      std::copy_n(src.data() + std::size_t(row) * std::size_t(c.srcW), c.srcW,
                  ring.data() + std::size_t(row % ring_rows) * std::size_t(c.srcW));
      // Each output row is made as soon as every row it needs, 0 through row, has arrived.
      while (made < c.dstH && resampler->SourceRowsNeeded(made) <= row + 1) {
        resampler->MakeRows(made, made + 1);
        ++made;
      }
    }
    EXPECT_EQ(made, c.dstH);
    EXPECT_EQ(out, whole);
  }
}

// Create gives no resampler for equal sizes, a null source or destination, a zero width or a
// negative height.
TEST(RowResampler, RefusesBadOrEqualSizes) {
  const std::vector<Pixel> src = NoisePixels(8, 8, false, 1);
  std::vector<Pixel> dst(64);
  EXPECT_EQ(RowResampler::Create(src.data(), 8, 8, dst.data(), 8, 8, false), nullptr);
  EXPECT_EQ(RowResampler::Create(nullptr, 8, 8, dst.data(), 4, 4, false), nullptr);
  EXPECT_EQ(RowResampler::Create(src.data(), 8, 8, nullptr, 4, 4, false), nullptr);
  EXPECT_EQ(RowResampler::Create(src.data(), 0, 8, dst.data(), 4, 4, false), nullptr);
  EXPECT_EQ(RowResampler::Create(src.data(), 8, 8, dst.data(), 4, -1, false), nullptr);
}

}  // namespace
}  // namespace vexlor
