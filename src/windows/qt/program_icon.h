#pragma once
// The program's icon, built into the program in every size the desktop asks for.

#include <QIcon>

namespace vexlor {

// The icon of every window: the PNGs rendered from the program's SVG icon at build time,
// decoded by our own PNG decoder. Empty only if the built-in PNGs were left out of the build.
QIcon ProgramIcon();

}  // namespace vexlor
