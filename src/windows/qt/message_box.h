#pragma once
// The program's messages: modal boxes with an OK button, and questions with Yes, No and
// Cancel.

#include <string>

class QWidget;

namespace vexlor {

enum class MessageKind { Information, Warning, Error };

// Shows the box and waits for it to be closed. `parent` may be null (no window shown yet).
void ShowMessage(MessageKind kind, const std::string& title, const std::string& text,
                 QWidget* parent = nullptr);

enum class QuestionAnswer { Yes, No, Cancel };

// A box with the question icon and the buttons Yes, No and Cancel; closing it counts as Cancel.
QuestionAnswer AskQuestion(const std::string& title, const std::string& text,
                           QWidget* parent = nullptr);

}  // namespace vexlor
