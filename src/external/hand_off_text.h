#pragma once
// The text a later start writes into the hand-off file for the running (primary) instance:
// for each of its command-line parameters a line feed followed by the parameter, as UTF-8
// without a byte-order mark; a start without parameters writes a single line feed. The
// primary drops the first character and reads the lines of the rest as the parameters.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vexlor {

// A hand-off text longer than this is not written, and a longer file is not read.
constexpr std::size_t kMaxHandOffBytes = std::size_t(1) << 20;

std::string HandOffText(const std::vector<std::string>& parameters);

// Whether the primary would read the parameters as they were given: none may hold a line feed,
// which would split it, and the text must fit kMaxHandOffBytes.
bool CanHandOff(const std::vector<std::string>& parameters);

// What the primary keeps of the file's content: everything after the first character.
std::string PendingTextOf(std::string_view content);

// The parameters of a pending text: its lines; none for "".
std::vector<std::string> HandedParameters(std::string_view pending);

}  // namespace vexlor
