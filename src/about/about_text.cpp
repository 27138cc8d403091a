/*
 * Builds the About box text in link markup, where each "|" starts a new line, so "||" leaves a
 * blank line between sections.
 */
#include "about/about_text.h"

#include "about/fill_placeholders.h"
#include "about/update_check.h"

namespace vexlor {

std::string AboutText(const AboutFacts& facts, int latestVersion) {
  std::string text = FillPlaceholders("$1|Version $2", facts.productName, facts.versionText);
  text += FillPlaceholders("  ($1)", facts.buildDate);
  text += FillPlaceholders("|by $1|[url=$2]$3", facts.author, facts.webPage, facts.webPage);
  // The running version goes in as hundredths ("1.8" is 180) so it can be compared with
  // latestVersion.
  text +=
      UpdateResultMarkup(latestVersion, HundredthsOfVersionText(facts.versionText), facts.webPage);
  text += "||This software uses:";
  text += "|[url=" + facts.expatLicence + "]Expat XML Parser";
  return text;
}

}  // namespace vexlor
