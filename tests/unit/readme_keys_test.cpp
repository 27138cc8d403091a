/*
 * Checks that the table of keys in the README agrees with the built-in menu definition. Each row
 * must name a command found in the loaded definition and list exactly that command's default
 * shortcuts, formatted and joined as DefaultKeysOf builds them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/runtime_registry.h"
#include "menu/builtin_menu_definition.h"
#include "menu/menu_parser.h"
#include "menu/shortcut_text.h"

namespace vexlor {
namespace {

struct KeyRow {
  std::string keys;
  std::string command;
};

// Strips only spaces, not tabs, from both ends; an empty or all-space cell becomes empty.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The rows of the README's table of keys: "| keys | command | what it does |".
std::vector<KeyRow> ReadmeKeyRows() {
  // If the file cannot be opened no line is read and the list comes back empty, which the
  // row-count assertion in the test reports.
  std::ifstream file(VEXLOR_README_PATH);
  std::vector<KeyRow> rows;
  std::string line;
  bool inTable = false;
  while (std::getline(file, line)) {
    // The marker line itself does not begin with "| ", so the check below skips it; lines before
    // it are ignored.
    if (line.starts_with("<!-- keys:")) inTable = true;
    if (line.starts_with("<!-- end of keys")) break;
    if (!inTable || !line.starts_with("| ")) continue;
    std::vector<std::string> cells;
    // The leading '|' is dropped so the first cell holds the keys; the trailing '|' adds no extra
    // cell, so "| a | b | c |" gives the three cells a, b and c.
    std::stringstream cellsOf(line.substr(1));
    std::string cell;
    while (std::getline(cellsOf, cell, '|')) cells.push_back(Trimmed(cell));
    // Skips the header row and lines with fewer than two cells.
    if (cells.size() < 2 || cells[0] == "Keys") continue;
    rows.push_back({cells[0], cells[1]});
  }
  return rows;
}

// The default keys of a command, as the settings file writes them, in definition order.
std::string DefaultKeysOf(const MenuDefinition& definition, CommandId number) {
  std::string keys;
  for (const MenuItemDef& item : definition.Items()) {
    // Items with no default shortcut (0) add nothing; a command carried by several items gets all
    // their shortcuts, comma-separated.
    if (item.number != number || item.default_shortcut == 0) continue;
    if (!keys.empty()) keys += ", ";
    keys += FormatShortcut(item.default_shortcut);
  }
  return keys;
}

TEST(ReadmeKeys, EveryRowShowsTheDefaultKeysOfItsCommand) {
  RuntimeRegistry registry;
  RegisterBuiltInNames(registry);
  const std::string_view text = BuiltInMenuDefinition();
  const MenuLoadResult loaded =
      LoadMenuDefinition(text.data(), std::int64_t(text.size()), registry);
  ASSERT_NE(loaded.definition, nullptr);

  const std::vector<KeyRow> rows = ReadmeKeyRows();
  ASSERT_GE(rows.size(), 10u) << "no table of keys in " << VEXLOR_README_PATH;
  for (const KeyRow& row : rows) {
    const MenuItemDef* item = nullptr;
    // Names are compared exactly, so the README must match the menu's spelling and letter case;
    // the first item with the name is used.
    for (const MenuItemDef& candidate : loaded.definition->Items()) {
      if (candidate.name == row.command) {
        item = &candidate;
        break;
      }
    }
    ASSERT_NE(item, nullptr) << "the README names a command the menu definition lacks: "
                             << row.command;
    EXPECT_EQ(row.keys, DefaultKeysOf(*loaded.definition, item->number)) << row.command;
  }
}

}  // namespace
}  // namespace vexlor
