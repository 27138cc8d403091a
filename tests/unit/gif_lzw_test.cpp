// GIF's LZW decompression against a plain encoder of the test's own: every code size, the
// table filling up with and without a clear code, and data that ends or breaks early.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "imaging/decoders/gif_lzw.h"

namespace vexlor::gif {
namespace {

using Bytes = std::vector<std::uint8_t>;

class BitWriter {
 public:
  void Put(int code, int width) {
    bits_ |= std::uint32_t(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      out_.push_back(std::uint8_t(bits_ & 0xFF));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  Bytes Finish() {
    if (count_ > 0) out_.push_back(std::uint8_t(bits_ & 0xFF));
    return out_;
  }

 private:
  Bytes out_;
  std::uint32_t bits_ = 0;
  int count_ = 0;
};

// The textbook encoder. With `clearWhenFull` off, a full table is kept until the end (the
// "deferred clear" some encoders use) instead of being started again.
Bytes Encode(const Bytes& pixels, int minCodeSize, bool clearWhenFull) {
  const int clear = 1 << minCodeSize, end = clear + 1;
  std::map<std::pair<int, std::uint8_t>, int> table;
  int next = end + 1, width = minCodeSize + 1, word = -1;
  BitWriter out;
  out.Put(clear, width);
  for (std::uint8_t p : pixels) {
    if (word < 0) {
      word = p;
      continue;
    }
    if (const auto found = table.find({word, p}); found != table.end()) {
      word = found->second;
      continue;
    }
    out.Put(word, width);
    if (next < 4096) {
      table[{word, p}] = next++;
      if (next > (1 << width) && width < 12) ++width;
    } else if (clearWhenFull) {
      out.Put(clear, width);
      table.clear();
      next = end + 1;
      width = minCodeSize + 1;
    }
    word = p;
  }
  if (word >= 0) out.Put(word, width);
  out.Put(end, width);
  return out.Finish();
}

// Pixels below 2^bits: noise, long runs and a repeating pattern, which make short and long
// strings.
Bytes Pixels(std::size_t count, int bits, std::uint32_t seed) {
  Bytes pixels(count);
  const unsigned mask = (1u << bits) - 1;
  for (std::size_t i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t part = i * 3 / count;
    pixels[i] = std::uint8_t((part == 0 ? seed >> 16 : part == 1 ? i / 5000 : i % 7) & mask);
  }
  return pixels;
}

Bytes Decode(int minCodeSize, const Bytes& data, std::size_t capacity, std::size_t& written) {
  Bytes out(capacity, 0xEE);
  written = DecodeLzw(minCodeSize, data, out);
  return out;
}

TEST(GifLzw, DecodesEveryCodeSizeWithAndWithoutClearsWhenTheTableIsFull) {
  for (int size = 2; size <= 8; ++size) {
    for (bool clearWhenFull : {true, false}) {
      // Enough pixels to fill the table several times over.
      const Bytes pixels = Pixels(60000, size, std::uint32_t(size));
      std::size_t written = 0;
      const Bytes out = Decode(size, Encode(pixels, size, clearWhenFull), pixels.size(), written);
      EXPECT_EQ(written, pixels.size()) << "code size " << size << ", clear " << clearWhenFull;
      EXPECT_EQ(out, pixels) << "code size " << size << ", clear " << clearWhenFull;
    }
  }
}

TEST(GifLzw, OneLongRunOfOneIndex) {
  const Bytes pixels(1000 * 1000, 3);
  std::size_t written = 0;
  EXPECT_EQ(Decode(2, Encode(pixels, 2, true), pixels.size(), written), pixels);
  EXPECT_EQ(written, pixels.size());
}

TEST(GifLzw, StopsWhereTheDataEndsOrBreaks) {
  const Bytes pixels = Pixels(3000, 4, 7);
  const Bytes data = Encode(pixels, 4, true);
  std::size_t written = 0;

  // Cut in half: a prefix of the pixels, nothing invented.
  Bytes out = Decode(4, Bytes(data.begin(), data.begin() + std::ptrdiff_t(data.size() / 2)),
                     pixels.size(), written);
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, pixels.size());
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + std::ptrdiff_t(written), pixels.begin()));
  EXPECT_EQ(out[written], 0xEE);

  // Less room than pixels: it stops when the room is full.
  out = Decode(4, data, 1000, written);
  EXPECT_EQ(written, 1000u);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), pixels.begin()));

  // A clear code, then a code not yet defined.
  BitWriter broken;
  broken.Put(16, 5);
  broken.Put(3, 5);
  broken.Put(30, 5);
  Decode(4, broken.Finish(), 10, written);
  EXPECT_EQ(written, 1u);

  // Code sizes GIF does not allow decode nothing.
  EXPECT_EQ(DecodeLzw(1, data, out), 0u);
  EXPECT_EQ(DecodeLzw(9, data, out), 0u);
}

}  // namespace
}  // namespace vexlor::gif
