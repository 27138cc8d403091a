#pragma once
// How the settings file spells numbers, booleans and the Open With list.

#include <string>
#include <string_view>
#include <vector>

namespace vexlor {

// Trimmed and lower-cased: "" gives `default_value`; 1, on, yes, y, true, enable, enabled and
// en give 1; anything else (0, off, no, 2, ...) gives 0.
int ParseSettingBool(std::string_view text, int default_value);

// A decimal integer with an optional sign at the start; parsing stops at the first character
// that cannot continue it ("12px" reads 12). No number at all reads 0; values beyond the range
// of int are clamped.
int ParseSettingInt(std::string_view text);

// One Open With action.
struct OpenWithAction {
  std::string name;
  std::string command;
  bool operator==(const OpenWithAction&) const = default;
};

// "name | command | name | command ...": fields split at every "|", trimmed, taken in pairs;
// a pair with an empty name or command is skipped, a trailing unpaired field ignored.
std::vector<OpenWithAction> ParsePrograms(std::string_view text);
// The reverse: pairs joined with " | "; "" for no actions.
std::string FormatPrograms(const std::vector<OpenWithAction>& actions);

}  // namespace vexlor
