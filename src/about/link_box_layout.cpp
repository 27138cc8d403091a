/*
 * Computes the link message box's geometry from measured sizes alone; the Qt box applies these
 * rectangles as they are.
 */
#include "about/link_box_layout.h"

#include <algorithm>

namespace vexlor {

LinkBoxLayout LayOutLinkBox(const std::vector<MarkupLine>& lines, const LinkBoxMeasures& measures) {
  constexpr int m = kLinkBoxMargin;
  const int buttonWidth = 3 * measures.okWidth;
  // With okWidth 80 the button is 240 wide and the floor is 480, well above the 180 minimum.
  int widest = std::max(kLinkBoxMinTextWidth, 2 * buttonWidth);
  for (const int width : measures.labelWidths) widest = std::max(widest, width);

  LinkBoxLayout layout;
  layout.width = widest + 2 * m;
  const int lineCount = int(lines.size());
  // Three lines of 20 with okHeight 30 give 60 + 30 + 30 + 15 = 135; the button sits at y 90, one
  // margin below the last line's end at 75.
  layout.height = lineCount * measures.lineHeight + 2 * m + measures.okHeight + m;
  for (int i = 0; i < lineCount; ++i) {
    const int y = m + i * measures.lineHeight;
    const std::size_t at = std::size_t(i);
    const int natural = at < measures.labelWidths.size() ? measures.labelWidths[at] : 0;
    if (lines[at].isLink) {
      // A link is only as wide as its label, centred, so only the text is clickable; a missing
      // width gives 0.
      layout.lines.push_back({(layout.width - natural) / 2, y, natural, measures.lineHeight});
    } else {
      layout.lines.push_back({m, y, layout.width - 2 * m, measures.lineHeight});
    }
  }
  layout.button = {(layout.width - buttonWidth) / 2, layout.height - m - measures.okHeight,
                   buttonWidth, measures.okHeight};
  return layout;
}

}  // namespace vexlor
