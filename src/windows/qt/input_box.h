#pragma once
// The input box: one line of text asked for in a small modal dialog.

#include <string>

class QWidget;

namespace vexlor {

// Shows `prompt` with a line holding `proposal`; the text entered, "" when cancelled.
std::string AskText(const std::string& title, const std::string& prompt,
                    const std::string& proposal, QWidget* parent);

}  // namespace vexlor
