#pragma once
// The About box: the program's name, version, build date, author and web page, what the update
// check learnt, and the credit for the XML parser. The update check runs as the box is being
// made, and its answer is kept for the run once one succeeded.

#include "about/about_facts.h"
#include "about/update_check.h"
#include "settings/app_settings.h"

class QWidget;

namespace vexlor {

class AboutBox {
 public:
  // The build's facts, and the update check over the network.
  explicit AboutBox(const AppSettings& settings);
  // What the box tells and where the update check asks, with the network the check uses;
  // what an earlier check learnt is forgotten. Tests point the check at a local server.
  AboutBox(const AppSettings& settings, AboutFacts facts, UpdateNetwork network);

  // Checks for an update (unless the settings turned that off or a check already succeeded),
  // then shows the box over `parent` and returns once it is closed.
  void AboutCB(QWidget* parent);
  // The text AboutCB shows with what the update check knows now.
  std::string Text() const;

 private:
  const AppSettings& settings_;
  AboutFacts facts_;
  UpdateCheck check_;
};

}  // namespace vexlor
