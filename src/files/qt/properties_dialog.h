#pragma once
// The viewer's own properties dialog for a file, shown when no file manager shows its own.

#include <string>

#include "files/file_properties.h"

class QDialog;
class QWidget;

namespace vexlor {

// The file's size and dates as they are now, with the pixel size given.
FileFacts ReadFileFacts(const std::string& path, int width, int height);

// Opens a dialog beside `parent` (not modal; it deletes itself when closed) that lists the
// facts, and returns it.
QDialog* ShowPropertiesDialog(const FileFacts& facts, QWidget* parent);

}  // namespace vexlor
