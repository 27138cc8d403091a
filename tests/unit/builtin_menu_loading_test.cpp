#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/runtime_registry.h"
#include "menu/builtin_menu_loading.h"

namespace vexlor {
namespace {

// Each item's key and shortcut, in order: what the window's menus and keys are made from.
std::vector<std::string> ItemsOf(const MenuLoadResult& result) {
  std::vector<std::string> items;
  if (!result.definition) return items;
  for (const MenuItemDef& item : result.definition->Items()) {
    items.push_back(item.key + "=" + std::to_string(item.shortcut));
  }
  return items;
}

// The definition parsed on the loading thread is the one parsed here, and so is every later
// one the same loader gives.
TEST(BuiltInMenuLoading, TakeGivesTheDefinitionParsedHereEveryTime) {
  RuntimeRegistry registry;
  RegisterBuiltInNames(registry);
  const MenuLoadResult here = LoadBuiltInMenuDefinition(registry);
  ASSERT_NE(here.definition, nullptr);
  ASSERT_FALSE(ItemsOf(here).empty());
  BuiltInMenuLoading loading(registry);
  for (int take = 0; take < 2; ++take) {
    const MenuLoadResult taken = loading.Take();
    ASSERT_NE(taken.definition, nullptr) << take;
    EXPECT_EQ(ItemsOf(taken), ItemsOf(here)) << take;
    EXPECT_EQ(taken.definition->Menus().size(), here.definition->Menus().size()) << take;
  }
}

// Without the names it refers to, the definition fails to load there as it does here.
TEST(BuiltInMenuLoading, AFailedParseIsReportedAsHere) {
  const RuntimeRegistry empty;
  const MenuLoadResult here = LoadBuiltInMenuDefinition(empty);
  BuiltInMenuLoading loading(empty);
  const MenuLoadResult taken = loading.Take();
  EXPECT_EQ(taken.definition, nullptr);
  EXPECT_EQ(here.definition, nullptr);
  EXPECT_EQ(taken.failure, here.failure);
  EXPECT_NE(taken.failure.kind, MenuFailureKind::kNone);
}

}  // namespace
}  // namespace vexlor
