/*
 * Maps each failure kind to a fixed lower-case English name used in logs and test output.
 */
#include "menu/menu_failure.h"

namespace vexlor {

std::string_view MenuFailureKindName(MenuFailureKind kind) {
  // Every enumerator has a case and there is no default, so a compiler's switch warnings can flag
  // a kind added without a name.
  switch (kind) {
    case MenuFailureKind::kNone: return "none";
    case MenuFailureKind::kNoData: return "no data";
    case MenuFailureKind::kInputEmpty: return "input empty";
    case MenuFailureKind::kNotParseable: return "not parseable";
    case MenuFailureKind::kNoRoot: return "no root";
    case MenuFailureKind::kNoItems: return "no items";
    case MenuFailureKind::kItemWithoutIdentifier: return "item without identifier";
    case MenuFailureKind::kMenuWithoutIdentifier: return "menu without identifier";
    case MenuFailureKind::kMissingName: return "missing name";
    case MenuFailureKind::kNoSuchItem: return "no such item";
    case MenuFailureKind::kNoSuchMenu: return "no such menu";
    case MenuFailureKind::kMenuNotAllowedHere: return "menu not allowed here";
    case MenuFailureKind::kTitleNotAllowedHere: return "title not allowed here";
    case MenuFailureKind::kHiddenNotAllowedHere: return "hidden not allowed here";
    case MenuFailureKind::kNetworkDisabled: return "network disabled";
    case MenuFailureKind::kImageNotDecodable: return "image not decodable";
    case MenuFailureKind::kDuplicateShortcut: return "duplicate shortcut";
    case MenuFailureKind::kBadRepeatCount: return "bad repeat count";
  }
  // Reached only for a value outside the enumerators, such as an integer cast to the enum.
  return "unknown";
}

}  // namespace vexlor
