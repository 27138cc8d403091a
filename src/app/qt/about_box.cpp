#include "app/qt/about_box.h"

#include <QApplication>

#include "about/about_text.h"
#include "about/qt/link_message_box.h"
#include "about/update_fetch.h"

namespace vexlor {

AboutBox::AboutBox(AppState& state)
    : AboutBox(state, BuiltInAboutFacts(), SystemUpdateNetwork()) {}

AboutBox::AboutBox(AppState& state, AboutFacts facts, UpdateNetwork network)
    : state_(state), facts_(std::move(facts)), check_(UpdateAddress(facts_), std::move(network)) {}

void AboutBox::AboutCB(QWidget* parent) {
  // The window does not answer while the check runs: the pointer says so.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  check_.UpdateKnown(state_.settings.disable_update_check != 0);
  QApplication::restoreOverrideCursor();
  LinkMessageBox("Vexlor", Text(), parent);
}

std::string AboutBox::Text() const { return AboutText(facts_, check_.LatestVersion()); }

}  // namespace vexlor
