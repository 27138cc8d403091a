#pragma once
// What the About box tells: the build's own facts and addresses.

#include <string>

namespace vexlor {

struct AboutFacts {
  std::string productName;
  std::string versionText;  // "1.8"
  std::string buildDate;    // "2022-03-01"
  std::string author;
  std::string webPage;       // the maker's web page, with or without a scheme
  std::string updateHost;    // the maker's web host, without a scheme: "host/" or "host/folder/"
  std::string expatLicence;  // the address of the XML parser's licence text
};

// The facts this build was made with (the CMake cache variables VEXLOR_AUTHOR,
// VEXLOR_WEB_PAGE, VEXLOR_UPDATE_HOST, VEXLOR_EXPAT_LICENCE and VEXLOR_BUILD_DATE).
AboutFacts BuiltInAboutFacts();

// The update endpoint: the host followed by "vexlor/latest.txt".
std::string UpdateAddress(const AboutFacts& facts);

}  // namespace vexlor
