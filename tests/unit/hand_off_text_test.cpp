/*
 * Checks the hand-off text round trip. HandOffText puts a line feed before each parameter.
 * PendingTextOf drops the first character of received content, and HandedParameters splits what is
 * left at line feeds. CanHandOff refuses parameters that hold a line feed or that make the text
 * too long.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "external/hand_off_text.h"

namespace vexlor {
namespace {

TEST(HandOffText, EachParameterFollowsALineFeedAndNoParametersGiveOne) {
  const struct {
    std::vector<std::string> parameters;
    std::string text;
  } cases[] = {
      {{}, "\n"},
      {{"/p/a.png"}, "\n/p/a.png"},
      {{"/p/a.png", "--paste"}, "\n/p/a.png\n--paste"},
      {{"", "/p/x"}, "\n\n/p/x"},
      {{"/p/ü ä.jpg"}, "\n/p/ü ä.jpg"},
  };
  // No parameters give a lone line feed. An empty parameter between others shows as two line feeds
  // in a row.
  for (const auto& c : cases) EXPECT_EQ(HandOffText(c.parameters), c.text);
}

TEST(HandOffText, ThePrimaryDropsTheFirstCharacterAndReadsTheLinesAsParameters) {
  using Lines = std::vector<std::string>;
  const struct {
    std::string content;
    std::string pending;
    Lines parameters;
  } cases[] = {
      {"", "", {}},
      {"\n", "", {}},
      {"\n/p/a.png", "/p/a.png", {"/p/a.png"}},
      {"\n/p/a.png\n--paste", "/p/a.png\n--paste", {"/p/a.png", "--paste"}},
      {"\n--\n/p/a.png", "--\n/p/a.png", {"--", "/p/a.png"}},
      {"\n\n/p/b.png", "\n/p/b.png", {"", "/p/b.png"}},
      {"X/p/a.png", "/p/a.png", {"/p/a.png"}},  // whatever the first character is
      {"\n/p/a.png\r\n", "/p/a.png\r\n", {"/p/a.png\r", ""}},
  };
  // A trailing "\r\n" leaves the carriage return on the last parameter and adds an empty parameter
  // after the final line feed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    EXPECT_EQ(PendingTextOf(c.content), c.pending);
    EXPECT_EQ(HandedParameters(PendingTextOf(c.content)), c.parameters);
  }
}

TEST(HandOffText, AParameterWithALineFeedOrAnOversizedTextCannotBeHandedOver) {
  EXPECT_TRUE(CanHandOff({}));
  EXPECT_TRUE(CanHandOff({"--paste", "/p/a.png"}));
  EXPECT_FALSE(CanHandOff({"/p/a.png", "second\nline"}));
  EXPECT_FALSE(CanHandOff({"/p/a\nb.png"}));
  // With its leading line feed this text is exactly kMaxHandOffBytes long and is accepted; one
  // more byte is refused.
  EXPECT_TRUE(CanHandOff({std::string(kMaxHandOffBytes - 1, 'a')}));
  EXPECT_FALSE(CanHandOff({std::string(kMaxHandOffBytes, 'a')}));
  EXPECT_FALSE(CanHandOff({"/p/a.png", std::string(kMaxHandOffBytes, 'a')}));
}

}  // namespace
}  // namespace vexlor
