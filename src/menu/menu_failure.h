#pragma once
// Why a menu definition did not load, or a menu could not be built.

#include <string>
#include <string_view>

namespace vexlor {

enum class MenuFailureKind {
  kNone,
  kNoData,
  kInputEmpty,
  kNotParseable,
  kNoRoot,
  kNoItems,
  kItemWithoutIdentifier,
  kMenuWithoutIdentifier,
  kMissingName,  // text: the name
  kNoSuchItem,   // text: the reference
  kNoSuchMenu,   // text: the mmid
  kMenuNotAllowedHere,
  kTitleNotAllowedHere,
  kHiddenNotAllowedHere,
  kNetworkDisabled,    // text: the URL
  kImageNotDecodable,  // text: the path
  kDuplicateShortcut,  // text: the shortcut as FormatShortcut prints it
  kBadRepeatCount,     // text: the N text
};

struct MenuFailure {
  MenuFailureKind kind = MenuFailureKind::kNone;
  std::string text;

  bool operator==(const MenuFailure&) const = default;
};

// A short English description of the kind, for logs and test output ("duplicate shortcut").
std::string_view MenuFailureKindName(MenuFailureKind kind);

}  // namespace vexlor
