/*
 * Gathers the build's compiled-in About facts and derives the update endpoint from the update
 * host.
 */
#include "about/about_facts.h"

#include "text/version.h"

namespace vexlor {

AboutFacts BuiltInAboutFacts() {
  return AboutFacts{"Vexlor",        kVersionText,       VEXLOR_BUILD_DATE,   VEXLOR_AUTHOR,
                    VEXLOR_WEB_PAGE, VEXLOR_UPDATE_HOST, VEXLOR_EXPAT_LICENCE};
}

std::string UpdateAddress(const AboutFacts& facts) {
  if (facts.updateHost.empty()) return "";
  // A host of "h" and a host of "h/" both give "h/vexlor/latest.txt", with no doubled slash.
  const bool separated = facts.updateHost.back() == '/';
  return facts.updateHost + (separated ? "" : "/") + "vexlor/latest.txt";
}

}  // namespace vexlor
