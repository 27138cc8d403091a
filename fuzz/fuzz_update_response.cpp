// An update endpoint's answer and the link markup: any body reads as a number or as 0, and any
// text splits into one line more than it has breaks, each laid out inside the box.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "about/about_facts.h"
#include "about/about_text.h"
#include "about/link_box_layout.h"
#include "about/link_markup.h"
#include "about/update_check.h"

namespace {

using namespace vexlor;

// Counts the breaks the parser must split at: each '|' and '\n', and a '\r' only when no '\n'
// follows it. So "a\r\nb" has one break and two lines, and "a\rb|c" has two breaks and three
// lines.
void CheckMarkup(std::string_view text) {
  std::size_t breaks = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '|' || text[i] == '\n') ++breaks;
    if (text[i] == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n')) ++breaks;
  }
  const std::vector<MarkupLine> lines = ParseLinkMarkup(text);
  if (lines.size() != breaks + 1) std::abort();
  // Each label's width is its length modulo 1000, so a long label still gives a width under 1000.
  LinkBoxMeasures measures{13, {}, 25, 20};
  for (const MarkupLine& line : lines) {
    // No label may keep a break character, and a link's address must contain "://".
    if (line.label.find_first_of("|\r\n") != std::string::npos) std::abort();
    if (line.isLink && line.address.find("://") == std::string::npos) std::abort();
    measures.labelWidths.push_back(int(line.label.size() % 1000));
  }
  const LinkBoxLayout layout = LayOutLinkBox(lines, measures);
  // Every line's rectangle must lie within the box's width and end above the button.
  for (const BoxRect& rect : layout.lines) {
    if (rect.x < 0 || rect.x + rect.width > layout.width) std::abort();
    if (rect.y + rect.height > layout.button.y) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  // The byte order mark is removed before the leading number is read. Any version other than 0
  // needs at least one digit somewhere in the body.
  const int version = LeadingVersionNumber(WithoutByteOrderMark(body));
  if (version != 0 && body.find_first_of("0123456789") == std::string_view::npos) std::abort();
  const std::string shown = VersionTextOfHundredths(version);
  // The text shown for a positive version must contain a dot.
  if (version > 0 && shown.find('.') == std::string::npos) std::abort();
  AboutFacts facts{"Vexlor", "1.8", "2022-03-01", "A", "example.org", "example.org/", "x"};
  // The markup checks run both on the about text built with this version and on the raw body
  // itself.
  CheckMarkup(AboutText(facts, version));
  CheckMarkup(body);
  return 0;
}
