#pragma once
// The texts of the main window's title and status bar, from the image shown.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "imaging/image_records.h"
#include "text/version.h"

namespace vexlor {

inline constexpr const char* kPlainWindowTitle = kNameAndVersion;

// "Vexlor 1.8" with no image; otherwise the file name (or "Pasted Image") + " - Vexlor".
std::string WindowTitleText(const CurrentImageRecord& current);

// The status bar's three fields: name, pixel size (with frames or rotation note), file size.
// `fileSize` is the size on disk, none when it could not be read.
std::array<std::string, 3> StatusBarTexts(const CurrentImageRecord& current,
                                          std::optional<std::uint64_t> fileSize);

}  // namespace vexlor
