#pragma once
// Loading a menu definition: the XML text into items and menus, with names resolved through
// the registry and shortcut texts parsed.

#include <cstdint>
#include <memory>

#include "commands/runtime_registry.h"
#include "menu/menu_definition.h"
#include "menu/menu_failure.h"
#include "menu/menu_item_image.h"

namespace vexlor {

// Bounds that keep a small hostile definition from growing without end through repeat counts;
// a repeat count that would pass them is a bad repeat count.
inline constexpr std::size_t kMaxMenuItems = 1 << 16;
inline constexpr std::size_t kMaxMenuEntries = 1 << 18;

struct MenuLoadResult {
  std::unique_ptr<MenuDefinition> definition;  // null when the load failed
  MenuFailure failure;                         // kind kNone on success
};

// Reads `size` bytes of UTF-8 at `data` (a zero byte ends the text early). A null `data` or a
// size of 0 or less is the failure "no data". Any failure stops the load at once.
MenuLoadResult LoadMenuDefinition(const char* data, std::int64_t size,
                                  const RuntimeRegistry& registry,
                                  const MenuImageFiles& files = DiskImageFiles());

}  // namespace vexlor
