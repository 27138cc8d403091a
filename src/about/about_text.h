#pragma once
// The About box's text, in the markup of the link message box (about/link_markup.h).

#include <string>

#include "about/about_facts.h"

namespace vexlor {

// Name and version with the build date, the author, a link to the web page, the update result
// for `latestVersion` (nothing while it is 0 or less) and the credit for the XML parser.
std::string AboutText(const AboutFacts& facts, int latestVersion);

}  // namespace vexlor
