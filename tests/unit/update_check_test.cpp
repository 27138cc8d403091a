/*
 * Tests the update check's pure helpers (reading a version number from a fetched body, stripping a
 * byte-order mark, converting between version text and hundredths, the user agent, result markup)
 * and two driven pieces. UpdateCheck is run against FakeNetwork, which records every wait and
 * request and hands out queued answers. RetryUntilReady is run against FakeClock, whose time moves
 * only when a pause is taken, so attempt counts come out the same on every run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "about/update_check.h"

namespace vexlor {
namespace {

TEST(UpdateCheck, LeadingVersionNumberReadsTheDecimalIntegerAtTheStart) {
  struct Case {
    const char* body;
    int number;
  };
  // The cases fix the parsing rules. Spaces and tabs before the number are skipped, but a leading
  // newline gives 0. A sign is accepted. Reading stops at the first non-digit, so "1.9" gives 1
  // and "12abc" gives 12. Anything past the int range gives 0 rather than a clipped value.
  const Case cases[] = {
      {"180\n", 180},
      {"185", 185},
      {"1.9", 1},
      {"190", 190},
      {" \t 200 rest", 200},
      {"+7", 7},
      {"-3", -3},
      {"", 0},
      {"v190", 0},
      {"\n190", 0},
      {"<html>", 0},
      {"12abc", 12},
      {"-", 0},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"99999999999999999999", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LeadingVersionNumber(c.body), c.number) << c.body;
  }
}

TEST(UpdateCheck, OnlyALeadingByteOrderMarkIsDropped) {
  // The mark is removed only when all three bytes lead the text; a two-byte prefix or a trailing
  // mark is kept as is.
  EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB\xBF"
                                 "190"),
            "190");
  EXPECT_EQ(WithoutByteOrderMark("190\xEF\xBB\xBF"), "190\xEF\xBB\xBF");
  EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB"), "\xEF\xBB");
  EXPECT_EQ(WithoutByteOrderMark(""), "");
}

TEST(UpdateCheck, VersionTextIsTheSinglePrecisionProductWithOneDecimal) {
  struct Case {
    int hundredths;
    const char* text;
  };
  // Because the text comes from a single-precision product, halves such as 185 and 195 need not
  // round up, as the expected texts show.
  const Case cases[] = {{190, "1.9"}, {200, "2.0"}, {181, "1.8"},   {185, "1.8"},
                        {180, "1.8"}, {1, "0.0"},   {1234, "12.3"}, {195, "1.9"}};
  for (const Case& c : cases) {
    EXPECT_EQ(VersionTextOfHundredths(c.hundredths), c.text) << c.hundredths;
  }
}

TEST(UpdateCheck, HundredthsOfTheRunningVersion) {
  EXPECT_EQ(HundredthsOfVersionText("1.8"), 180);
  EXPECT_EQ(HundredthsOfVersionText("1.85"), 185);
  EXPECT_EQ(HundredthsOfVersionText("2"), 200);
  EXPECT_EQ(HundredthsOfVersionText("1.x"), 0);
  // More than two decimals or any non-digit makes the whole text 0, not a truncated value.
  EXPECT_EQ(HundredthsOfVersionText("1.234"), 0);
  EXPECT_EQ(HundredthsOfVersionText(""), 0);
}

TEST(UpdateCheck, DefaultUserAgentEndsInTheRequestsNumber) {
  const std::string agent = DefaultUserAgent(48213);
  EXPECT_EQ(agent,
            "Mozilla/5.0 (Windows NT 6.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
            "Chrome/60.0.3112.113 Safari/537.36.48213");
  // Fifty draws check that each number stays within 0 to 999999.
  for (int i = 0; i < 50; ++i) {
    const int number = DrawUserAgentNumber();
    EXPECT_GE(number, 0);
    EXPECT_LE(number, 999999);
  }
}

struct FakeNetwork {
  bool ready = true;
  std::vector<int> answers;  // one per request, in turn
  std::vector<std::string> requests;
  std::vector<int> waits;

  // The first lambda stands for the network wait: it logs the seconds and reports ready. The
  // second stands for a request: it logs the address and consumes the next answer, giving 0 once
  // the queue is empty.
  UpdateNetwork Network() {
    return UpdateNetwork{[this](int seconds) {
                           waits.push_back(seconds);
                           return ready;
                         },
                         [this](const std::string& address, const std::string& agent) {
                           EXPECT_EQ(agent, "");  // the default agent
                           requests.push_back(address);
                           const int answer = answers.empty() ? 0 : answers.front();
                           if (!answers.empty()) answers.erase(answers.begin());
                           return answer;
                         }};
  }
};

TEST(UpdateCheck, AskedUntilOneAnswerSucceededAndNeverAgain) {
  FakeNetwork network{true, {0, 190, 200}, {}, {}};
  UpdateCheck check("host/vexlor/latest.txt", network.Network());
  // A 0 result is not kept as an answer, so the next call asks again.
  EXPECT_EQ(check.UpdateKnown(false), 0);  // an unreadable body: tried again next time
  EXPECT_EQ(check.UpdateKnown(false), 190);
  // The queued 200 is never consumed, because the check stops asking after 190. Each of the two
  // askings first waited 3 seconds.
  EXPECT_EQ(check.UpdateKnown(false), 190);  // no third request
  EXPECT_EQ(network.requests,
            (std::vector<std::string>{"host/vexlor/latest.txt", "host/vexlor/latest.txt"}));
  EXPECT_EQ(network.waits, (std::vector<int>{3, 3}));
}

TEST(UpdateCheck, NoRequestWhenTheCheckIsOffOrTheNetworkIsNotReady) {
  FakeNetwork network{true, {190}, {}, {}};
  UpdateCheck check("host/vexlor/latest.txt", network.Network());
  // With the check off, not even the wait runs. With the network not ready, the wait runs but no
  // request is sent.
  EXPECT_EQ(check.UpdateKnown(true), 0);
  EXPECT_TRUE(network.waits.empty());
  network.ready = false;
  EXPECT_EQ(check.UpdateKnown(false), 0);
  EXPECT_TRUE(network.requests.empty());
  network.ready = true;
  EXPECT_EQ(check.UpdateKnown(false), 190);
  // Turning the check off later keeps what was learnt.
  EXPECT_EQ(check.UpdateKnown(true), 190);
}

TEST(UpdateCheck, UpdateResultMarkup) {
  EXPECT_EQ(UpdateResultMarkup(0, 180, "w"), "");
  EXPECT_EQ(UpdateResultMarkup(-1, 180, "w"), "");
  EXPECT_EQ(UpdateResultMarkup(180, 180, "w"), "||This is the latest version.");
  // The text shows v1.8 for 181, following VersionTextOfHundredths.
  EXPECT_EQ(UpdateResultMarkup(181, 180, "w.example"),
            "||A newer version is available (v1.8)|[url=w.example]Visit website to download");
}

// The network wait against a clock that the pauses move on.
struct FakeClock {
  std::int64_t now = 1000;
  std::vector<std::int64_t> pauses;
};

TEST(UpdateCheck, TheNetworkWaitTriesEveryPauseUntilTheTimeIsUp) {
  struct Case {
    int seconds;
    int readyAtAttempt;  // 0: never
    int attempts;
    bool ready;
  };
  const Case cases[] = {
      {3, 1, 1, true},   // ready at once: no pause
      {0, 0, 1, false},  // no waiting asked for
      {3, 3, 3, true},   // ready after two pauses
      {3, 0, 8, false},  // tries at 0, 500, ..., 3500 ms: more than 3000 ms have then passed
      {1, 0, 4, false},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    int attempts = 0;
    const bool ready = RetryUntilReady([&] { return ++attempts == c.readyAtAttempt; }, c.seconds,
                                       std::chrono::milliseconds(500), [&] { return clock.now; },
                                       [&](std::chrono::milliseconds pause) {
                                         clock.pauses.push_back(pause.count());
                                         clock.now += pause.count();
                                       });
    EXPECT_EQ(ready, c.ready) << c.seconds << " " << c.readyAtAttempt;
    EXPECT_EQ(attempts, c.attempts) << c.seconds << " " << c.readyAtAttempt;
    // One pause separates each pair of attempts, and none follows the last.
    EXPECT_EQ(clock.pauses.size(), std::size_t(c.attempts - 1));
  }
}

}  // namespace
}  // namespace vexlor
