/*
 * Builds and shows the About box. The update check asks its address once per box and remembers a
 * successful answer, and the text combines the build's facts with the latest version the check
 * knows.
 */
#include "app/qt/about_box.h"

#include <QApplication>

#include "about/about_text.h"
#include "about/qt/link_message_box.h"
#include "about/update_fetch.h"

namespace vexlor {

// The production box: the built-in facts and the system network.
AboutBox::AboutBox(const AppSettings& settings)
    : AboutBox(settings, BuiltInAboutFacts(), SystemUpdateNetwork()) {}

AboutBox::AboutBox(const AppSettings& settings, AboutFacts facts, UpdateNetwork network)
    : settings_(settings),
      facts_(std::move(facts)),
      check_(UpdateAddress(facts_), std::move(network)) {}

// The cursor is restored before the box opens, so the modal box shows the normal pointer.
void AboutBox::AboutCB(QWidget* parent) {
  // The window does not answer while the check runs: the pointer says so.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The check is told whether update checks are disabled (any non-zero setting) and then decides
  // itself whether to ask.
  check_.UpdateKnown(settings_.disable_update_check != 0);
  QApplication::restoreOverrideCursor();
  LinkMessageBox("Vexlor", Text(), parent);
}

// Reads what the check knows now, so it can be called before or after AboutCB.
std::string AboutBox::Text() const { return AboutText(facts_, check_.LatestVersion()); }

}  // namespace vexlor
