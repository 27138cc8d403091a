/*
 * Tests DecodeTallestEntry and FirstTallestCandidate on fake icon entries. Each entry pairs what
 * its headers claim (a declared height, an unknown height, or that it will not decode) with what
 * decoding it really gives. Search runs the real search, counts the decode calls, and recovers the
 * winning entry from the image width. Reference decodes every entry and keeps the first strictly
 * tallest. The search must match it while decoding only as many entries as each case lists.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "imaging/tallest_icon_entry.h"

namespace vexlor {
namespace {

// An entry as the search sees it: what its headers say and what decoding it gives (its height,
// 0 for a failed decode). A declared height is the height of a successful decode.
struct FakeEntry {
  // This is what the headers claim, before any decode.
  EntryHeight said;
  // This is the height a decode gives, and 0 makes the decode fail.
  int decodes_to;
};

FakeEntry Declared(int height) { return {DeclaredHeight{height}, height}; }
FakeEntry DeclaredButBroken(int height) { return {DeclaredHeight{height}, 0}; }
FakeEntry Unknown(int height) { return {HeightUnknown{}, height}; }
FakeEntry Refused() { return {WillNotDecode{}, 0}; }

struct Outcome {
  int height = 0;  // 0: none
  int index = -1;  // the entry the image came from
  // This counts calls to the decode callback, failed ones included.
  int decodes = 0;
};

Outcome Search(const std::vector<FakeEntry>& entries) {
  Outcome outcome;
  const std::optional<Image> image = DecodeTallestEntry(
      int(entries.size()), [&](int i) { return entries[std::size_t(i)].said; },
      [&](int i) -> std::optional<Image> {
        ++outcome.decodes;
        const int height = entries[std::size_t(i)].decodes_to;
        if (height == 0) return std::nullopt;
        // The width tells which entry the image is.
        return Image::Create(i + 1, height, 24, 0);
      });
  if (image) {
    outcome.height = image->Height();
    outcome.index = image->Width() - 1;
  }
  return outcome;
}

// Decoding every entry in file order and keeping the strictly taller one.
Outcome Reference(const std::vector<FakeEntry>& entries) {
  Outcome best;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The strict > keeps the earliest of equal heights, as the search must.
    if (entries[i].decodes_to > best.height) best = {entries[i].decodes_to, int(i), 0};
  }
  return best;
}

TEST(TallestIconEntry, KeepsTheFirstOfTheTallestWithAsFewDecodesAsItTakes) {
  struct Case {
    const char* what;
    std::vector<FakeEntry> entries;
    int index;    // -1: none
    int decodes;  // how many entries were decoded
  };
  const Case cases[] = {
      {"no entries", {}, -1, 0},
      {"the tallest alone is decoded", {Declared(16), Declared(512), Declared(32)}, 1, 1},
      {"the first of equals", {Declared(16), Declared(64), Declared(64)}, 1, 1},
      {"a broken tallest gives way to the next",
       {Declared(128), DeclaredButBroken(256), Declared(64)},
       0,
       2},
      {"entries known to fail are never decoded", {Refused(), Declared(8), Refused()}, 1, 1},
      {"an unknown entry is decoded and can win", {Declared(32), Unknown(48), Declared(16)}, 1, 1},
      {"an unknown entry as tall as an earlier one loses to it", {Declared(48), Unknown(48)}, 0, 2},
      {"an unknown entry before an equal declared one wins", {Unknown(48), Declared(48)}, 0, 1},
      {"nothing decodes", {DeclaredButBroken(10), Refused(), Unknown(0)}, -1, 2},
  };
  for (const Case& c : cases) {
    const Outcome got = Search(c.entries);
    EXPECT_EQ(got.index, c.index) << c.what;
    EXPECT_EQ(got.height, Reference(c.entries).height) << c.what;
    EXPECT_EQ(got.decodes, c.decodes) << c.what;
  }
}

TEST(TallestIconEntry, AgreesWithDecodingEveryEntryOnRandomFiles) {
  std::mt19937 random(24);
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<FakeEntry> entries(random() % 12);
    for (FakeEntry& entry : entries) {
      // Heights are 0, 16, 32 or 48. A declared height of 0 becomes Refused, because a declared
      // height is always the height of a successful decode.
      const int height = int(random() % 4) * 16;  // few heights, so that ties are common
      switch (random() % 4) {
        case 0: entry = height > 0 ? Declared(height) : Refused(); break;
        // Broken entries always declare a positive height, from 16 to 64.
        case 1: entry = DeclaredButBroken(int(random() % 4 + 1) * 16); break;
        case 2: entry = Unknown(height); break;
        default: entry = Refused(); break;
      }
    }
    const Outcome got = Search(entries);
    const Outcome want = Reference(entries);
    // Only the winner and its height are compared here, because the number of decodes depends on
    // the order in which entries are tried.
    ASSERT_EQ(got.index, want.index) << "trial " << trial;
    ASSERT_EQ(got.height, want.height) << "trial " << trial;
  }
}

TEST(TallestIconEntry, FirstCandidateOnlyWhenNoOtherEntryMustBeDecoded) {
  const std::vector<FakeEntry> known = {Declared(16), Refused(), Declared(256), Declared(256)};
  const std::vector<FakeEntry> with_unknown = {Declared(16), Unknown(8), Declared(256)};
  const auto first = [](const std::vector<FakeEntry>& entries) {
    return FirstTallestCandidate(int(entries.size()),
                                 [&](int i) { return entries[std::size_t(i)].said; });
  };
  // Entries 2 and 3 tie at 256, so the first of them wins, and the refused entry is passed over.
  EXPECT_EQ(first(known), 2);
  // The unknown entry could be the tallest, so no candidate can be named without decoding it.
  EXPECT_EQ(first(with_unknown), std::nullopt);
  // An entry that will not decode gives no candidate.
  EXPECT_EQ(first({Refused()}), std::nullopt);
  EXPECT_EQ(first({}), std::nullopt);
}

}  // namespace
}  // namespace vexlor
