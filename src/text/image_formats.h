#pragma once
// The image formats the viewer knows, one row per file extension: the format the extension
// names, whether the viewer shows such files and how it fits them, whether Save writes them in
// place, what Save As writes for the extension and the MIME types the desktop entry offers.
// The viewable extensions, the rows of the Open and Save dialogs, Save's format choice and the
// desktop entry all come from this table, so a new format is a new row.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vexlor {

// What the encoders write.
enum class ImageFileFormat { Bmp, Png, Jpeg };

enum class Viewing {
  Shown,     // the viewer decodes it
  NotShown,  // an extension Save As knows, not a file the viewer opens
};

struct ImageFormatRow {
  std::string_view extension;  // lower case, without the dot
  std::string_view format;     // two extensions of one format name it alike
  bool drawing;                // a drawing (not a photograph): natural size in fullscreen
  Viewing viewing;
  bool savable;  // Save writes it back to its own file
  // What Save As writes for a target with this extension; none when it cannot be written.
  std::optional<ImageFileFormat> encoder;
  std::string_view mimeTypes;  // each followed by ";", as in a desktop entry
};

std::span<const ImageFormatRow> ImageFormats();

// The row of the extension (any case, without the dot), or null.
const ImageFormatRow* FindImageFormat(std::string_view extension);

// The MIME types of every format the viewer shows, each once and followed by ";", in the
// table's order: the desktop entry's MimeType value.
std::string ViewableMimeTypes();

}  // namespace vexlor
