#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "about/link_box_layout.h"
#include "about/link_markup.h"

namespace vexlor {
namespace {

MarkupLine Text(const char* label) { return {label, "", false}; }
MarkupLine Link(const char* label, const char* address) { return {label, address, true}; }

TEST(LinkMarkup, BarsAndLineEndsBreakLines) {
  struct Case {
    const char* text;
    std::vector<MarkupLine> lines;
  };
  const Case cases[] = {
      {"A|B", {Text("A"), Text("B")}},
      {"A||B", {Text("A"), Text(""), Text("B")}},
      {"A\r\nB", {Text("A"), Text("B")}},
      {"A\rB", {Text("A"), Text("B")}},
      {"A\nB", {Text("A"), Text("B")}},
      {"A\r\n\r\nB", {Text("A"), Text(""), Text("B")}},
      {"A\n\rB", {Text("A"), Text(""), Text("B")}},
      {"A|\r\nB", {Text("A"), Text(""), Text("B")}},
      {"A|", {Text("A"), Text("")}},
      {"", {Text("")}},
      {"one line", {Text("one line")}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseLinkMarkup(c.text), c.lines) << c.text;
  }
}

TEST(LinkMarkup, LinkLinesCompleteAnAddressWithoutAScheme) {
  struct Case {
    const char* line;
    MarkupLine parsed;
  };
  const Case cases[] = {
      {"[url=example.org]Web site", Link("Web site", "http://example.org")},
      {"[url=https://example.org/a]Secure", Link("Secure", "https://example.org/a")},
      {"[url=ftp://files.example.org]Files", Link("Files", "ftp://files.example.org")},
      {"[url=example.org/x?y=1]x]y", Link("x]y", "http://example.org/x?y=1")},
      {"[url=example.org]", Link("", "http://example.org")},
      {"[no address]label", Link("label", "http://")},
      {"[url=unclosed", Link("", "http://unclosed")},
      // Only a line that starts with "[" is a link.
      {" [url=example.org]Web site", Text(" [url=example.org]Web site")},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ParseLinkMarkup(c.line).size(), 1u) << c.line;
    EXPECT_EQ(ParseLinkMarkup(c.line)[0], c.parsed) << c.line;
  }
  EXPECT_EQ(ParseLinkMarkup("Home|[url=example.org]Site||End"),
            (std::vector<MarkupLine>{Text("Home"), Link("Site", "http://example.org"), Text(""),
                                     Text("End")}));
}

TEST(LinkMarkup, CompleteAddressAddsHttpOnlyWithoutAScheme) {
  EXPECT_EQ(CompleteAddress("example.org"), "http://example.org");
  EXPECT_EQ(CompleteAddress("http://example.org"), "http://example.org");
  EXPECT_EQ(CompleteAddress("https://example.org"), "https://example.org");
  EXPECT_EQ(CompleteAddress("mailto:someone@example.org"), "http://mailto:someone@example.org");
  EXPECT_EQ(CompleteAddress(""), "http://");
}

// A measured box: lines 20 high, "OK" 40 by 30.
LinkBoxMeasures Measures(std::vector<int> widths) {
  return LinkBoxMeasures{20, std::move(widths), 40, 30};
}

TEST(LinkBoxLayout, WidthIsTheWidestOfTheLabels180AndTwoButtonsPlusMargins) {
  struct Case {
    std::vector<int> widths;
    int okWidth;
    int boxWidth;
  };
  const Case cases[] = {
      {{10}, 20, 180 + 30},       // a short text: at least 180
      {{10}, 40, 240 + 30},       // two buttons of 3 x 40
      {{300, 10}, 40, 300 + 30},  // the widest label
      {{0, 0, 0}, 0, 180 + 30},   // empty lines only
      {{181}, 30, 181 + 30},
  };
  for (const Case& c : cases) {
    const std::vector<MarkupLine> lines(c.widths.size(), Text("x"));
    LinkBoxMeasures measures = Measures(c.widths);
    measures.okWidth = c.okWidth;
    EXPECT_EQ(LayOutLinkBox(lines, measures).width, c.boxWidth) << c.widths[0];
  }
}

TEST(LinkBoxLayout, LinesRunDownFromTheMarginAndTheButtonSitsAMarginAboveTheBottom) {
  const std::vector<MarkupLine> lines = {Text("Vexlor"), Text(""), Link("Site", "http://x")};
  const LinkBoxLayout layout = LayOutLinkBox(lines, Measures({60, 0, 50}));
  // 3 lines of 20, two margins, the button and one more margin.
  EXPECT_EQ(layout.height, 3 * 20 + 2 * 15 + 30 + 15);
  // Two buttons of 3 x 40 are wider than 180 and than every label.
  EXPECT_EQ(layout.width, 240 + 30);
  ASSERT_EQ(layout.lines.size(), 3u);
  EXPECT_EQ(layout.lines[0], (BoxRect{15, 15, 240, 20}));  // plain text spans the inner width
  EXPECT_EQ(layout.lines[1], (BoxRect{15, 35, 240, 20}));  // an empty line leaves a gap
  EXPECT_EQ(layout.lines[2], (BoxRect{110, 55, 50, 20}));  // a link is centred at its own width
  EXPECT_EQ(layout.button, (BoxRect{75, 90, 120, 30}));
  EXPECT_EQ(layout.button.y + layout.button.height, layout.height - 15);
  EXPECT_EQ(layout.button.x * 2 + layout.button.width, layout.width);
}

TEST(LinkBoxLayout, EachUpdateLineMakesTheBoxOneLineTaller) {
  const LinkBoxMeasures measures = Measures({});
  const auto height = [&](std::size_t count) {
    return LayOutLinkBox(std::vector<MarkupLine>(count, Text("x")), measures).height;
  };
  EXPECT_EQ(height(10) - height(8), 2 * 20);
  EXPECT_EQ(height(11) - height(8), 3 * 20);
}

}  // namespace
}  // namespace vexlor
