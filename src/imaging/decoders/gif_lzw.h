#pragma once
// GIF's LZW decompression, written for speed on large frames: every code's string is a run of
// indices decoded earlier, so it is copied from there instead of being walked code by code.

#include <cstddef>
#include <cstdint>
#include <span>

namespace vexlor::gif {

// Decodes LZW data (the image's data sub-blocks joined, without their length bytes) with the
// given minimum code size (2 to 8) into at most out.size() indices, in the order the file
// stores them. Returns how many indices were written before the image was complete, the data
// ended or a code was invalid.
std::size_t DecodeLzw(int minCodeSize, std::span<const std::uint8_t> data,
                      std::span<std::uint8_t> out);

// The most indices `dataBytes` bytes of LZW data with that minimum code size can give: n codes
// give at most 1 + 2 + ... + n indices after a clear, and no string is longer than the table.
std::size_t LzwOutputBound(int minCodeSize, std::size_t dataBytes);

}  // namespace vexlor::gif
