#pragma once
// File patterns of the Open and Save dialogs. A pattern alternates descriptions and pattern
// lists, separated by "|"; a pattern list is separated by ";" ("Executables|*.exe"). Row i of a
// dialog is pair i: its description is field 2i and its patterns field 2i + 1 (from 0).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/paths.h"
#include "text/image_formats.h"

namespace vexlor {

// The Open command's pattern: row 0 the image types (each extension of a format the viewer
// shows, in the order of the table of image formats), row 1 all files.
const std::string& OpenImagePattern();

// The rows of the Save dialog, in order: each lists the extensions that Save writes in place
// with its encoder.
struct SaveRow {
  std::string_view description;
  ImageFileFormat encoder;
};
inline constexpr std::array<SaveRow, 3> kSaveRows = {{
    {"PNG", ImageFileFormat::Png},
    {"JPEG", ImageFileFormat::Jpeg},
    {"Bitmap", ImageFileFormat::Bmp},
}};
constexpr int SaveRowOf(ImageFileFormat encoder) {
  for (std::size_t i = 0; i < kSaveRows.size(); ++i) {
    if (kSaveRows[i].encoder == encoder) return int(i);
  }
  return -1;
}
inline constexpr int kSaveRowPng = SaveRowOf(ImageFileFormat::Png);
inline constexpr int kSaveRowJpeg = SaveRowOf(ImageFileFormat::Jpeg);

// The pattern of the Save dialog's rows ("PNG|*.png|JPEG|*.jpg;*.jpeg|...").
const std::string& SavePatterns();

// The programs Open With's "Browse..." offers. On Linux a program has no extension of its own:
// the dialog lists every file the user may run (FileDialogRequest::programsOnly).
#ifdef _WIN32
inline constexpr char kProgramPattern[] = "Executables|*.exe";
#else
inline constexpr char kProgramPattern[] = "Programs|*";
#endif

// The dialog filter of a pattern: each description (trimmed) followed, unless it holds a "(",
// by " (" + its patterns + ")", then "|" and its patterns, spaces removed from the patterns.
// "" gives "All Files (*.*)|*.*"; a description without patterns is dropped.
std::string MakeDialogFilter(std::string_view pattern);

// The row of `filter` whose patterns hold "*." + the extension of `name` (any case): a name
// without a dot counts as a bare extension ("png"). When no row matches, the last row with
// "*.*", else `defaultIndex` raised to 0; also `defaultIndex` (raised to 0) when the name has
// no extension.
int FilterIndexForName(std::string_view filter, std::string_view name, int defaultIndex);

// The rows of `filter` as the toolkit's dialogs take them, one text per row in row order:
// "Images (*.bmp *.jpg)" (the patterns in the last parentheses, separated by spaces).
std::vector<std::string> ToolkitNameFilters(std::string_view filter);

struct CompletedSavePath {
  std::string path;
  bool extensionAdded = false;
};

// The path a Save dialog returns: trailing dots removed, and when the file name has no dot,
// "." + the extension of the first pattern of `row` of the caller's `pattern` appended (none
// for "*" or "*.*"): "shot" in row PNG gives "shot.png", "shot.old" stays as it is.
CompletedSavePath CompleteSavePath(std::string_view chosen, std::string_view pattern, int row,
                                   PathStyle style = NativePathStyle());

}  // namespace vexlor
