#pragma once
// The EXIF orientation of a JPEG file, as the quarter turns clockwise that show it upright.

#include <cstdint>
#include <span>
#include <string>

#include "imaging/decoder.h"

namespace vexlor {

// Quarter turns clockwise (0..3) asked for by the orientation tag of the first IFD of the
// file's EXIF block: orientation 1 gives 0, 3 gives 2, 6 gives 1, 8 gives 3. -1 when the file
// cannot be read, is not a JPEG, has no EXIF block, no tag, a mirrored orientation (2, 4, 5,
// 7) or any other value.
//
// The EXIF block is the first APP1 segment that starts with "Exif\0\0" among the segments
// before the image data, wherever it stands (a JFIF APP0 segment usually comes first). Only
// the few bytes needed are read from the file, and nothing outside it or outside the segment.
int ReadExifRotation(const std::string& path);
// The same for a file held in memory.
int ReadExifRotation(ByteSpan data);

// Sets the orientation tag that ReadExifRotation reads to 1 (upright), in place: the two bytes
// of its value field in the EXIF block's byte order; nothing else changes. False, with nothing
// changed, when the JPEG has no such tag (no EXIF block, no tag in its first IFD, or a block
// too short for what it claims).
bool SetExifOrientationUpright(std::span<std::uint8_t> jpeg);

}  // namespace vexlor
