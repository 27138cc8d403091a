#pragma once
// Questions about a file extension, answered by the table of image formats.

#include <string_view>

namespace vexlor {

// Whether files with this extension (without the dot, any case) are shown by the viewer; WebP
// only when it is converted by the external program.
bool IsViewableExtension(std::string_view extension, bool load_webp_via_dwebp);

// Whether the extension (any case) is that of a drawing format (BMP, PNG, GIF and icons)
// rather than a photograph's: a drawing is shown at its natural size in fullscreen.
bool IsDrawingExtension(std::string_view extension);

// Whether Save writes files with this extension (any case): "bmp", "jpg", "jpeg" and "png".
bool IsSavableExtension(std::string_view extension);

// Whether two extensions (any case) name the same format: equal, two spellings of one format
// the viewer shows ("jpg"/"jpeg", "tif"/"tiff"), or "htm"/"html". A file saved unturned to the
// same format is copied as it is.
bool SameFormatExtensions(std::string_view a, std::string_view b);

}  // namespace vexlor
