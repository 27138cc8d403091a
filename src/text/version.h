#pragma once
// The program's name and version; the version is the build's project version.

namespace vexlor {

inline constexpr char kVersionText[] = VEXLOR_VERSION_TEXT;
// "Vexlor 1.8": the title of a window without an image, and the settings file's first comment.
inline constexpr char kNameAndVersion[] = "Vexlor " VEXLOR_VERSION_TEXT;
// The reverse-DNS name of the desktop entry ("<id>.desktop"), of the icon and of the metainfo.
inline constexpr char kDesktopId[] = VEXLOR_APP_ID_TEXT;

}  // namespace vexlor
