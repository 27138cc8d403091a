#pragma once
// Widget tests must never wait for a person: a modal dialog that opens during a test is closed
// within a tenth of a second, and its title and text are kept for the test to check.

#include <string>
#include <vector>

namespace vexlor::testing {

struct DismissedDialog {
  std::string title;
  std::string text;
  int icon = 0;  // a QMessageBox::Icon for message boxes
};

// A dialog with this property set to true is closed by the test that opened it, not here.
inline constexpr char kDrivenByTest[] = "drivenByTest";

// Starts the watch (once, after the QApplication exists).
void StartModalGuard();
// The dialogs closed since the last call.
std::vector<DismissedDialog> TakeDismissedDialogs();

}  // namespace vexlor::testing
