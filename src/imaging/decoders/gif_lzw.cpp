#include "imaging/decoders/gif_lzw.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace vexlor::gif {

namespace {

constexpr int kMaxCodes = 4096;
constexpr int kMaxWidth = 12;

// Reads codes of a changing width, low bit first.
class CodeReader {
 public:
  explicit CodeReader(std::span<const std::uint8_t> data) : data_(data) {}
  // The next code, or -1 when the data ends first.
  int Next(int width) {
    while (bits_ < width) {
      if (position_ == data_.size()) return -1;
      buffer_ |= std::uint32_t(data_[position_++]) << bits_;
      bits_ += 8;
    }
    const int code = int(buffer_ & ((1u << width) - 1));
    buffer_ >>= width;
    bits_ -= width;
    return code;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t position_ = 0;
  std::uint32_t buffer_ = 0;
  int bits_ = 0;
};

// Where a code's string lies in the output written so far, and its length.
struct Entry {
  std::size_t start = 0;
  std::uint32_t length = 0;
};

}  // namespace

std::size_t DecodeLzw(int minCodeSize, std::span<const std::uint8_t> data,
                      std::span<std::uint8_t> out) {
  if (minCodeSize < 2 || minCodeSize > 8) return 0;
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  std::array<Entry, kMaxCodes> table{};
  for (int code = 0; code < clear; ++code) table[std::size_t(code)].length = 1;
  CodeReader reader(data);
  std::size_t written = 0;
  int width = minCodeSize + 1;
  int next = end + 1;
  int previous = -1;
  while (written < out.size()) {
    const int code = reader.Next(width);
    if (code < 0 || code == end) break;
    if (code == clear) {
      width = minCodeSize + 1;
      next = end + 1;
      previous = -1;
      continue;
    }
    const std::size_t start = written;
    if (code < clear) {
      table[std::size_t(code)].start = written;
      out[written++] = std::uint8_t(code);
    } else if (code < next && previous >= 0) {
      // A string written before, copied from where it lies; every string in the table was
      // complete in the output when it was added, so the copy never overlaps itself.
      const Entry& entry = table[std::size_t(code)];
      const std::size_t length = std::min<std::size_t>(entry.length, out.size() - written);
      std::memcpy(out.data() + written, out.data() + entry.start, length);
      written += length;
    } else if (code == next && previous >= 0) {
      // The string of the previous code followed by its own first index.
      const Entry& entry = table[std::size_t(previous)];
      const std::size_t length = std::min<std::size_t>(entry.length, out.size() - written);
      std::memcpy(out.data() + written, out.data() + entry.start, length);
      written += length;
      if (written < out.size()) out[written++] = out[entry.start];
    } else {
      break;  // a code not yet defined
    }
    // The previous string, which ends where this one starts, and this one's first index make
    // the next code.
    if (previous >= 0 && next < kMaxCodes) {
      const std::uint32_t length = table[std::size_t(previous)].length;
      table[std::size_t(next)] = Entry{start - length, length + 1};
      ++next;
      if (next == (1 << width) && width < kMaxWidth) ++width;
    }
    previous = code;
  }
  return written;
}

std::size_t LzwOutputBound(int minCodeSize, std::size_t dataBytes) {
  const std::uint64_t codes =
      std::uint64_t(dataBytes) * 8 / std::uint64_t(std::max(minCodeSize + 1, 1));
  const std::uint64_t bound = std::min(codes * (codes + 1) / 2 + codes, codes * (kMaxCodes + 1));
  return std::size_t(std::min<std::uint64_t>(bound, SIZE_MAX));
}

}  // namespace vexlor::gif
