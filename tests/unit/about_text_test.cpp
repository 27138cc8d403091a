/*
 * Tests the about box's text. FillPlaceholders is checked for its handling of $1 to $3.
 * AboutText's pipe-separated lines cover the product, the version with its date, the author, the
 * web page, an optional update result and the XML parser credit. Further tests check how
 * ParseLinkMarkup turns that text into lines and links, and what facts the build supplies,
 * including the update address made from the host.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "about/about_facts.h"
#include "about/about_text.h"
#include "about/fill_placeholders.h"
#include "about/link_markup.h"

namespace vexlor {
namespace {

TEST(FillPlaceholders, ReplacesInOrderSoThatAValueMayBringInALaterPlaceholder) {
  struct Case {
    const char* text;
    const char* v1;
    const char* v2;
    const char* v3;
    const char* filled;
  };
  // Tracing the first case: $1 becomes "a$2", giving "a$2-$2", then $2 becomes "b", giving "ab-b".
  // In the last case the first "$1" starts at the second character, so "$$11" becomes "$x1".
  const Case cases[] = {
      {"$1-$2", "a$2", "b", "", "ab-b"},
      {"$1|Version $2", "Vexlor", "1.8", "", "Vexlor|Version 1.8"},
      {"$2$1$3", "a", "b", "c", "bac"},
      {"$1 and $1", "x", "", "", "x and x"},
      // A placeholder brought in by a later value stays.
      {"$2-$3", "", "$1", "c", "$1-c"},
      {"$3", "", "", "$3", "$3"},
      // Empty values remove their placeholders.
      {"[$1]($2)", "", "", "", "[]()"},
      {"no placeholders $", "a", "b", "c", "no placeholders $"},
      {"$$11", "x", "", "", "$x1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FillPlaceholders(c.text, c.v1, c.v2, c.v3), c.filled) << c.text;
  }
}

// Fields in order: product, version, build date, author, web page, update host, licence link.
AboutFacts Facts() {
  return AboutFacts{"Vexlor",
                    "1.8",
                    "2022-03-01",
                    "Ann Author",
                    "vexlor.example.org",
                    "updates.example.org/",
                    "https://example.org/expat-licence"};
}

TEST(AboutText, NamesVersionDateAuthorWebPageAndTheXmlParser) {
  // '|' separates lines, "||" makes an empty line, and the date follows the version after two
  // spaces.
  EXPECT_EQ(AboutText(Facts(), 0),
            "Vexlor|Version 1.8  (2022-03-01)|by Ann Author|[url=vexlor.example.org]"
            "vexlor.example.org||This software uses:|[url=https://example.org/expat-licence]"
            "Expat XML Parser");
}

TEST(AboutText, TellsTheUpdateResultBeforeTheCredit) {
  const std::string prefix =
      "Vexlor|Version 1.8  (2022-03-01)|by Ann Author|[url=vexlor.example.org]vexlor.example.org";
  const std::string credit =
      "||This software uses:|[url=https://example.org/expat-licence]Expat XML Parser";
  struct Case {
    int latest;
    std::string update;
  };
  // Results of 0 or below add nothing; 1 and 180 count as the latest version; 185 and 190 produce
  // a newer-version line naming v1.8 and v1.9, followed by a link to the web page.
  const Case cases[] = {
      {-5, ""},
      {0, ""},
      {1, "||This is the latest version."},
      {180, "||This is the latest version."},
      {185,
       "||A newer version is available (v1.8)"
       "|[url=vexlor.example.org]Visit website to download"},
      {190,
       "||A newer version is available (v1.9)"
       "|[url=vexlor.example.org]Visit website to download"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AboutText(Facts(), c.latest), prefix + c.update + credit) << c.latest;
  }
}

TEST(AboutText, LinesAreThoseTheBoxShows) {
  const std::vector<MarkupLine> lines = ParseLinkMarkup(AboutText(Facts(), 190));
  const std::vector<MarkupLine> expected = {
      {"Vexlor", "", false},
      {"Version 1.8  (2022-03-01)", "", false},
      {"by Ann Author", "", false},
      {"vexlor.example.org", "http://vexlor.example.org", true},
      {"", "", false},
      {"A newer version is available (v1.9)", "", false},
      {"Visit website to download", "http://vexlor.example.org", true},
      {"", "", false},
      {"This software uses:", "", false},
      {"Expat XML Parser", "https://example.org/expat-licence", true},
  };
  EXPECT_EQ(lines, expected);
  // Without an update result the text is two lines shorter than "This is the latest version"
  // and three shorter than a newer version.
  EXPECT_EQ(ParseLinkMarkup(AboutText(Facts(), 0)).size() + 2,
            ParseLinkMarkup(AboutText(Facts(), 100)).size());
  EXPECT_EQ(ParseLinkMarkup(AboutText(Facts(), 0)).size() + 3, lines.size());
}

TEST(AboutFacts, TheBuildNamesItsVersionADateAndAnUpdateEndpoint) {
  const AboutFacts facts = BuiltInAboutFacts();
  EXPECT_EQ(facts.productName, "Vexlor");
  EXPECT_EQ(facts.versionText, "1.8");
  // The build date must be four, two and two digits joined by hyphens.
  EXPECT_TRUE(std::regex_match(facts.buildDate, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}")))
      << facts.buildDate;
  EXPECT_FALSE(facts.author.empty());
  EXPECT_FALSE(facts.webPage.empty());
  EXPECT_FALSE(facts.expatLicence.empty());
  // The host is stored without a scheme; UpdateAddress appends the path to it.
  EXPECT_EQ(facts.updateHost.find("://"), std::string::npos);
  EXPECT_TRUE(UpdateAddress(facts).ends_with("/vexlor/latest.txt")) << UpdateAddress(facts);
}

TEST(AboutFacts, TheUpdateAddressIsTheHostFollowedByThePath) {
  AboutFacts facts = Facts();
  EXPECT_EQ(UpdateAddress(facts), "updates.example.org/vexlor/latest.txt");
  facts.updateHost = "127.0.0.1:8080/a";
  EXPECT_EQ(UpdateAddress(facts), "127.0.0.1:8080/a/vexlor/latest.txt");
  // An empty host gives an empty address, not a bare path.
  facts.updateHost = "";
  EXPECT_EQ(UpdateAddress(facts), "");
}

}  // namespace
}  // namespace vexlor
