#pragma once
// Where the link message box puts its lines and its button, from the natural sizes the toolkit
// measured: one line height for every line, each line's natural label width, and the natural
// size of a button captioned "OK".

#include <vector>

#include "about/link_markup.h"

namespace vexlor {

struct LinkBoxMeasures {
  int lineHeight = 0;
  std::vector<int> labelWidths;  // one per line; 0 for an empty line
  int okWidth = 0;               // natural size of a button captioned "OK"
  int okHeight = 0;
};

struct BoxRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const BoxRect&) const = default;
};

struct LinkBoxLayout {
  int width = 0;  // the inner size of the box
  int height = 0;
  std::vector<BoxRect> lines;  // one per line: plain text spans the inner width, links their own
  BoxRect button;
};

inline constexpr int kLinkBoxMargin = 15;
inline constexpr int kLinkBoxMinTextWidth = 180;

// The box is wide enough for the widest label, for 180 pixels and for two buttons, plus the
// margins; lines run from the top margin down, and the button, three times as wide as "OK"
// needs, sits centred one margin above the bottom.
LinkBoxLayout LayOutLinkBox(const std::vector<MarkupLine>& lines, const LinkBoxMeasures& measures);

}  // namespace vexlor
