#pragma once
// The menu definition the program carries: every command, its default shortcut, and the
// window and popup menus.

#include <string_view>

namespace vexlor {

// UTF-8 XML, loaded with LoadMenuDefinition when the main window is created.
std::string_view BuiltInMenuDefinition();

}  // namespace vexlor
