#pragma once
// The line markup of the link message box. "\r\n", "\r" and "|" break lines; a line that starts
// with "[" is a link written "[url=address]label"; every other line is plain text.

#include <string>
#include <string_view>
#include <vector>

namespace vexlor {

struct MarkupLine {
  std::string label;    // the plain text, or the link's label; "" for an empty line
  std::string address;  // links only: the completed address (CompleteAddress)
  bool isLink = false;
  bool operator==(const MarkupLine&) const = default;
};

// The lines of `text`, one more than it has breaks (two breaks in a row give an empty line).
std::vector<MarkupLine> ParseLinkMarkup(std::string_view text);

// An address without "://" gets "http://" in front; any other is kept as it is.
std::string CompleteAddress(std::string_view address);

}  // namespace vexlor
