#pragma once
// The EXIF orientation of a JPEG file, as the quarter turns clockwise that show it upright.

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

}  // namespace vexlor
