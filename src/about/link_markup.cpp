/*
 * Splits link markup into lines one character at a time and turns each line into plain text or a
 * link with a completed address.
 */
#include "about/link_markup.h"

namespace vexlor {

namespace {

MarkupLine LinkLine(std::string_view line) {
  MarkupLine link;
  link.isLink = true;
  // The label is everything after the first "]", so "[url=a]b" gives "b"; with no "]" the label
  // stays empty.
  const std::size_t labelStart = line.find(']');
  if (labelStart != std::string_view::npos) link.label = line.substr(labelStart + 1);
  std::string_view address;
  if (const std::size_t url = line.find("url="); url != std::string_view::npos) {
    address = line.substr(url + 4);
    address = address.substr(0, address.find(']'));
  }
  link.address = CompleteAddress(address);
  return link;
}

MarkupLine ParseLine(std::string_view line) {
  if (!line.empty() && line.front() == '[') return LinkLine(line);
  return MarkupLine{std::string(line), {}, false};
}

}  // namespace

std::vector<MarkupLine> ParseLinkMarkup(std::string_view text) {
  std::vector<MarkupLine> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n' && c != '|') {
      line += c;
      continue;
    }
    // A "\r\n" pair counts as one break, not two.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.push_back(ParseLine(line));
    line.clear();
  }
  // The text after the last break always becomes a line, so "" gives one empty line.
  lines.push_back(ParseLine(line));
  return lines;
}

std::string CompleteAddress(std::string_view address) {
  if (address.find("://") != std::string_view::npos) return std::string(address);
  return "http://" + std::string(address);
}

}  // namespace vexlor
