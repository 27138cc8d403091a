#pragma once
// The text a later start writes into the hand-off file for the running (primary) instance:
// for each of its command-line parameters a line feed followed by the parameter, as UTF-8
// without a byte-order mark; a start without parameters writes a single line feed. The
// primary drops the first character and opens the first line of the rest.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vexlor {

// A hand-off text longer than this is not written, and a longer file is not read.
constexpr std::size_t kMaxHandOffBytes = std::size_t(1) << 20;

std::string HandOffText(const std::vector<std::string>& parameters);

// Whether the primary would open the first parameter as it was given: it must not hold a line
// feed, which would cut it, and the text must fit kMaxHandOffBytes.
bool CanHandOff(const std::vector<std::string>& parameters);

// What the primary keeps of the file's content: everything after the first character.
std::string PendingTextOf(std::string_view content);

// The part of a pending text the primary opens: up to the first line feed, or all of it.
std::string FirstHandedLine(std::string_view pending);

}  // namespace vexlor
