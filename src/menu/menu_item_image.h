#pragma once
// The image attribute of a menu item: a registered image, a file, or a numbered image of the
// program.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "commands/runtime_registry.h"
#include "imaging/image.h"
#include "menu/menu_definition.h"
#include "menu/menu_failure.h"

namespace vexlor {

// How item images are found on disk; tests and the fuzzer put a pretend disk in its place.
struct MenuImageFiles {
  std::function<bool(const std::string& path)> exists;
  std::function<std::optional<Image>(const std::string& path)> load;
};

// The real files, decoded with the general image loader.
MenuImageFiles DiskImageFiles();

struct ItemImageResult {
  MenuImage image;
  MenuFailure failure;  // kind kNone on success
};

// Resolves one image attribute value (not ""). Images loaded from files are kept in the
// definition's item_images and reused for the same path.
ItemImageResult ResolveItemImage(std::string_view text, const RuntimeRegistry& registry,
                                 const MenuImageFiles& files, MenuDefinition& definition);

}  // namespace vexlor
