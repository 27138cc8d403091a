#pragma once
// A small modal message box whose text is written in the link markup (about/link_markup.h):
// centred lines of text and clickable links, and an "OK" button.

#include <string>

class QWidget;

namespace vexlor {

// Shows the box centred on `parent` (which may be null) and returns when it is closed by its
// close button, Return, Escape or "OK". A click on a link opens its address with the desktop's
// default browser and leaves the box open.
void LinkMessageBox(const std::string& title, const std::string& text, QWidget* parent);

}  // namespace vexlor
