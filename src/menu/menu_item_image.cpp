/*
 * Turns an image attribute into a MenuImage according to its form: "#" names a registry value, a
 * leading "@" or any dot means a file, "null" or "none" means no image, and any other text is read
 * as an image number. File images go through the MenuImageFiles callbacks and are cached by path
 * in the definition's item_images, so items naming the same file share one Image.
 */
#include "menu/menu_item_image.h"

#include "imaging/general_loader.h"
#include "platform/file_io.h"
#include "text/ascii.h"

namespace vexlor {
namespace {

ItemImageResult Failure(MenuFailureKind kind, std::string_view text) {
  return {{}, {kind, std::string(text)}};
}

ItemImageResult FileImage(std::string_view text, const MenuImageFiles& files,
                          MenuDefinition& definition) {
  std::string_view path_text = text;
  while (!path_text.empty() && path_text.front() == '@') path_text.remove_prefix(1);
  const std::string path(path_text);

  // The cache is checked before the file's existence, so a path loaded once is reused without
  // touching the disk again.
  if (const auto loaded = definition.item_images.find(path);
      loaded != definition.item_images.end()) {
    return {{loaded->second, std::nullopt}, {}};
  }
  // An empty exists callback treats every path as absent; an empty load callback makes an existing
  // file count as not decodable.
  if (files.exists && files.exists(path)) {
    std::optional<Image> image = files.load ? files.load(path) : std::nullopt;
    if (!image) return Failure(MenuFailureKind::kImageNotDecodable, path);
    auto shared = std::make_shared<const Image>(std::move(*image));
    definition.item_images.emplace(path, shared);
    return {{std::move(shared), std::nullopt}, {}};
  }
  // Checked only when no file exists at the path, and on the text as written, including any "@".
  if (text.find("://") != std::string_view::npos) {
    return Failure(MenuFailureKind::kNetworkDisabled, text);
  }
  // Neither image nor failure: a file name that exists nowhere and is not a URL simply leaves the
  // item without an image.
  return {};
}

}  // namespace

MenuImageFiles DiskImageFiles() {
  return {[](const std::string& path) { return IsExistingFile(path); },
          [](const std::string& path) { return LoadImageGeneral(path); }};
}

ItemImageResult ResolveItemImage(std::string_view text, const RuntimeRegistry& registry,
                                 const MenuImageFiles& files, MenuDefinition& definition) {
  if (text.empty()) return {};
  if (text.front() == '#') {
    if (!registry.Has(text)) return Failure(MenuFailureKind::kMissingName, text);
    // The registered value is used as an image number, never as a file.
    return {{nullptr, registry.Get(text)}, {}};
  }
  if (text.front() == '@' || text.find('.') != std::string_view::npos) {
    return FileImage(text, files, definition);
  }
  const std::string lowered = ToAsciiLower(text);
  if (lowered == "null" || lowered == "none") return {};
  return {{nullptr, ParseIntegerText(text)}, {}};
}

}  // namespace vexlor
