// The update check's requests against a stand-in for the update endpoint on loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "about/about_facts.h"
#include "about/update_check.h"
#include "about/update_fetch.h"
#include "support/local_http_server.h"

namespace vexlor {
namespace {

using testing::LocalUpdateServer;

std::string Address(const LocalUpdateServer& server, const std::string& kind) {
  AboutFacts facts;
  facts.updateHost = server.Host(kind);
  return UpdateAddress(facts);
}

TEST(UpdateFetch, ReadsTheVersionOfEachKindOfAnswer) {
  const LocalUpdateServer server;
  ASSERT_GT(server.Port(), 0);
  struct Case {
    const char* kind;
    int version;
  };
  const Case cases[] = {
      {"latest", 180},                      // "180" and a line break
      {"newer", 185},        {"point", 1},  // "1.9"
      {"bom", 190},                         // a byte-order mark before "190"
      {"error", 0},                         // an error page
      {"error_number", 190},                // an error status still gives its body
      {"redirect", 190},                    // followed to the byte-order mark's answer
      {"file_redirect", 0},                 // a redirect to a file: address is not followed
      {"loop", 0},                          // redirects without end
      {"huge", 0},                          // a body beyond the limit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FetchVersion(Address(server, c.kind), ""), c.version) << c.kind;
  }
}

TEST(UpdateFetch, FetchTextGivesTheBodyWithoutItsByteOrderMark) {
  const LocalUpdateServer server;
  ASSERT_GT(server.Port(), 0);
  EXPECT_EQ(FetchText(Address(server, "latest"), ""), "180\n");
  EXPECT_EQ(FetchText(Address(server, "bom"), "agent"), "190");
  EXPECT_EQ(FetchText(Address(server, "error"), "agent"),
            "<html><body><h1>404 Not Found</h1></body></html>");
  EXPECT_EQ(FetchText("", ""), "");
  EXPECT_EQ(FetchText("http://" + Address(server, "point"), ""), "1.9");
  // Not http or https.
  EXPECT_EQ(FetchText("file://" + server.FileTarget(), ""), "");
  EXPECT_EQ(server.Requests().size(), 4u);
}

TEST(UpdateFetch, SendsTheGivenUserAgentOrTheDefaultWithANumberPerRequest) {
  const LocalUpdateServer server;
  ASSERT_GT(server.Port(), 0);
  FetchText(Address(server, "latest"), "Tester/1.0");
  FetchText(Address(server, "latest"), "");
  FetchText(Address(server, "latest"), "");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].path, "/latest/vexlor/latest.txt");
  EXPECT_EQ(requests[0].userAgent, "Tester/1.0");
  const std::regex browser(
      R"(Mozilla/5\.0 \(Windows NT 6\.1; Win64; x64\) AppleWebKit/537\.36 \(KHTML, like Gecko\) )"
      R"(Chrome/60\.0\.3112\.113 Safari/537\.36\.(0|[1-9][0-9]{0,5}))");
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_TRUE(std::regex_match(requests[i].userAgent, browser)) << requests[i].userAgent;
  }
}

TEST(UpdateFetch, AServerThatNeverAnswersIsGivenUpWithinTheBound) {
  const LocalUpdateServer server;
  ASSERT_GT(server.Port(), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FetchVersion(Address(server, "silent"), "", {std::chrono::milliseconds(1500)}), 0);
  const auto took = std::chrono::steady_clock::now() - start;
  // Ended by the bound, not by anything the server did.
  EXPECT_GE(took, std::chrono::milliseconds(1400));
  EXPECT_LT(took, std::chrono::seconds(30));
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(UpdateFetch, TheNetworkLayerIsReady) {
  EXPECT_TRUE(WaitForNetwork(0));
  EXPECT_TRUE(WaitForNetwork(3));
}

TEST(UpdateFetch, NothingListensGivesZero) {
  // A port that was free a moment ago: the server is gone when it is asked.
  std::string address;
  {
    const LocalUpdateServer server;
    ASSERT_GT(server.Port(), 0);
    address = Address(server, "latest");
  }
  EXPECT_EQ(FetchVersion(address, ""), 0);
}

}  // namespace
}  // namespace vexlor
