/*
 * Tests two text helpers used on pasted text. The first strips or adds a pair of quotes. The
 * second takes the text after the nth match of a marker. The cases pin down empty text, a lone
 * quote, overlapping matches, letter case and counts below one.
 */
#include <gtest/gtest.h>

#include "text/quotes.h"
#include "text/text_after_occurrence.h"

namespace vexlor {
namespace {

TEST(StripQuotes, TakesOffOnePairOfTheSameQuote) {
  EXPECT_EQ(StripQuotes("\"/tmp/a b.png\""), "/tmp/a b.png");
  EXPECT_EQ(StripQuotes("'/tmp/a.png'"), "/tmp/a.png");
  // Only the outer pair is taken off, so the inner quotes of ""x"" stay.
  EXPECT_EQ(StripQuotes("\"\"x\"\""), "\"x\"");
  EXPECT_EQ(StripQuotes("\"\""), "");
  // A lone quote counts as both ends of a pair, so one quote character gives empty text.
  EXPECT_EQ(StripQuotes("\""), "");
  EXPECT_EQ(StripQuotes("'"), "");
}

TEST(StripQuotes, LeavesOtherTextsAsTheyAre) {
  EXPECT_EQ(StripQuotes(""), "");
  EXPECT_EQ(StripQuotes("plain words"), "plain words");
  EXPECT_EQ(StripQuotes("\"mixed'"), "\"mixed'");
  EXPECT_EQ(StripQuotes("\"open"), "\"open");
  // Outer spaces are not trimmed first, so quotes that are not at the very ends are kept.
  EXPECT_EQ(StripQuotes(" \"spaced\" "), " \"spaced\" ");
}

TEST(InDoubleQuotes, WrapsTheText) {
  EXPECT_EQ(InDoubleQuotes("/tmp/a.png"), "\"/tmp/a.png\"");
  EXPECT_EQ(InDoubleQuotes(""), "\"\"");
}

TEST(TextAfterOccurrence, TheTextAfterTheNthMatch) {
  EXPECT_EQ(TextAfterOccurrence("a,b,c", ",", 1, LetterCase::Matters), "b,c");
  EXPECT_EQ(TextAfterOccurrence("a,b,c", ",", 2, LetterCase::Matters), "c");
  // Asking for a third comma that does not exist gives empty text, the same as a match at the very
  // end. So an empty result cannot tell the two cases apart.
  EXPECT_EQ(TextAfterOccurrence("a,b,c", ",", 3, LetterCase::Matters), "");
  EXPECT_EQ(TextAfterOccurrence("a,b,", ",", 2, LetterCase::Matters), "");
}

TEST(TextAfterOccurrence, MatchesDoNotOverlap) {
  // The search resumes after each match, so "aaaa" holds two "aa" matches, not three.
  EXPECT_EQ(TextAfterOccurrence("aaaa", "aa", 1, LetterCase::Matters), "aa");
  EXPECT_EQ(TextAfterOccurrence("aaaa", "aa", 2, LetterCase::Matters), "");
  EXPECT_EQ(TextAfterOccurrence("aaaaa", "aa", 2, LetterCase::Matters), "a");
  EXPECT_EQ(TextAfterOccurrence("aaaaa", "aa", 3, LetterCase::Matters), "");
}

TEST(TextAfterOccurrence, LetterCaseIsIgnoredWhenAsked) {
  // With letter case ignored, the lower-case marker finds its upper-case form in the data URL.
  EXPECT_EQ(TextAfterOccurrence("DATA:IMAGE/PNG;BASE64,QQ==", ";base64,", 1, LetterCase::Ignored),
            "QQ==");
  EXPECT_EQ(TextAfterOccurrence("DATA:IMAGE/PNG;BASE64,QQ==", ";base64,", 1, LetterCase::Matters),
            "");
}

TEST(TextAfterOccurrence, EmptyInputsAndCountsBelowOneGiveNothing) {
  EXPECT_EQ(TextAfterOccurrence("", ",", 1, LetterCase::Matters), "");
  EXPECT_EQ(TextAfterOccurrence("a,b", "", 1, LetterCase::Matters), "");
  EXPECT_EQ(TextAfterOccurrence("a,b", ",", 0, LetterCase::Matters), "");
  EXPECT_EQ(TextAfterOccurrence("a,b", ",", -1, LetterCase::Ignored), "");
}

}  // namespace
}  // namespace vexlor
