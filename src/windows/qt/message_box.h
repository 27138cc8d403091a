#pragma once
// The program's messages: modal boxes with an OK button.

#include <string>

class QWidget;

namespace vexlor {

enum class MessageKind { Information, Warning, Error };

// Shows the box and waits for it to be closed. `parent` may be null (no window shown yet).
void ShowMessage(MessageKind kind, const std::string& title, const std::string& text,
                 QWidget* parent = nullptr);

}  // namespace vexlor
