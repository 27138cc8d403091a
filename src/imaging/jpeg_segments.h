#pragma once
// The segments of a JPEG file that stand before its image data, walked without reading the
// file whole.

#include <cstdint>
#include <functional>
#include <span>

#include "imaging/decoder.h"

namespace vexlor {

// Reads bytes at an offset into `out`; the number read (fewer at the end of the data).
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> out)>;

// A reader over bytes held in memory.
ReadAt MemoryReader(ByteSpan data);

struct JpegSegment {
  std::uint8_t marker = 0;      // the byte after 0xFF: 0xE1 for APP1, 0xC2 for a progressive frame
  std::uint64_t payloadAt = 0;  // offset of the bytes after the segment's length field
  std::size_t payloadSize = 0;  // their count, within `size`
};

// Calls `visit` with each segment from the start of the image to the start of the first scan,
// in order, until it returns false. Fill bytes and stand-alone markers are passed over. The
// walk ends at the first byte that is not a marker, at a length running past `size`, at the
// first scan or at the end of the image; nothing outside the first `size` bytes is read.
void WalkJpegSegments(std::uint64_t size, const ReadAt& read,
                      const std::function<bool(const JpegSegment&)>& visit);

// Whether the JPEG's frame is progressive (SOF2, SOF6, SOF10 or SOF14).
bool IsProgressiveJpeg(ByteSpan data);

}  // namespace vexlor
