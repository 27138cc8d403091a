/*
 * Parses and formats how the settings file spells its values: booleans by a fixed word list,
 * integers by a clamped decimal scan, and the Open With list by splitting at bars into name and
 * command pairs.
 */
#include "settings/setting_values.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "text/ascii.h"

namespace vexlor {

int ParseSettingBool(std::string_view text, int default_value) {
  static constexpr std::array<std::string_view, 8> kTrueWords = {"1",    "on",     "yes",     "y",
                                                                 "true", "enable", "enabled", "en"};
  const std::string word = ToAsciiLower(TrimBlanks(text));
  // Only blank input keeps the default; " Yes " reads 1 and "2" reads 0.
  if (word.empty()) return default_value;
  for (std::string_view candidate : kTrueWords) {
    if (word == candidate) return 1;
  }
  return 0;
}

int ParseSettingInt(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  // No blanks are skipped first, so " 5" reads 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t magnitude = 0;
  // The limit is computed in 64 bits because the magnitude of INT_MIN does not fit in an int;
  // "-9999999999" clamps to INT_MIN.
  const std::int64_t limit = negative ? -std::int64_t(INT_MIN) : std::int64_t(INT_MAX);
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = std::min(limit, magnitude * 10 + (text[i] - '0'));
  }
  return int(negative ? -magnitude : magnitude);
}

std::vector<OpenWithAction> ParsePrograms(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = text.find('|', start);
    // For the last field, bar is npos and substr takes the rest; "" yields one empty field and so
    // no actions.
    fields.push_back(TrimBlanks(text.substr(start, bar - start)));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  std::vector<OpenWithAction> actions;
  for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
    if (fields[i].empty() || fields[i + 1].empty()) continue;
    actions.push_back({std::string(fields[i]), std::string(fields[i + 1])});
  }
  return actions;
}

std::string FormatPrograms(const std::vector<OpenWithAction>& actions) {
  std::string text;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (i > 0) text += " | ";
    text += actions[i].name + " | " + actions[i].command;
  }
  return text;
}

}  // namespace vexlor
