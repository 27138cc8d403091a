#pragma once
// What the viewer's own properties dialog tells about a file, when no file manager shows its
// own: name, folder, size, pixel size and dates.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/paths.h"

namespace vexlor {

struct FileFacts {
  std::string path;
  std::optional<std::uint64_t> bytes;  // none when the file cannot be read
  int width = 0;                       // the image's pixel size; 0 when not known
  int height = 0;
  std::string modified;  // the dates as the desktop writes them; "" when not known
  std::string created;
};

struct PropertyRow {
  std::string label;
  std::string value;
};

// "Name", "Folder", then "Size", "Pixel size", "Modified" and "Created" for what is known.
std::vector<PropertyRow> FilePropertyRows(const FileFacts& facts,
                                          PathStyle style = NativePathStyle());

// "512 bytes", "1 byte", "12.3 KB (12,640 bytes)", "4.5 MB (4,718,592 bytes)": binary units,
// one decimal.
std::string FileSizeText(std::uint64_t bytes);

// The title of the dialog: the file's name and " Properties".
std::string PropertiesTitle(const std::string& path, PathStyle style = NativePathStyle());

}  // namespace vexlor
