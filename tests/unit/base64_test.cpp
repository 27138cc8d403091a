/*
 * Checks Base64Encode and Base64Decode. It covers '=' padding, round trips over every byte value,
 * the final-group lengths that decode, skipped characters, stopping at '=', both alphabets, an
 * output limit and one large input. A failed decode tests false.
 */
#include "text/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies each character as one byte, so expected outputs can be written as ASCII text.
Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(Base64, EncodesGroupsOfThreeAndPadsTheLastGroup) {
  EXPECT_EQ(Base64Encode(Bytes{}), "");
  EXPECT_EQ(Base64Encode(BytesOf("f")), "Zg==");
  EXPECT_EQ(Base64Encode(BytesOf("fo")), "Zm8=");
  EXPECT_EQ(Base64Encode(BytesOf("foo")), "Zm9v");
  EXPECT_EQ(Base64Encode(BytesOf("foobar")), "Zm9vYmFy");
  // 0xFB 0xFF splits into the 6-bit values 62, 63 and 60, the last padded with two zero bits, so
  // this checks the alphabet's '+' and '/'.
  EXPECT_EQ(Base64Encode(Bytes{0xFB, 0xFF}), "+/8=");
}

TEST(Base64, OutputLengthIsFourPerStartedGroupOfThree) {
  for (std::size_t n = 0; n < 20; ++n) {
    // For n = 4 this is 4 * (6 / 3) = 8 characters, and n = 0 gives 0.
    EXPECT_EQ(Base64Encode(Bytes(n, 0xA5)).size(), 4 * ((n + 2) / 3)) << n;
  }
}

TEST(Base64, DecodesWhatItEncodes) {
  Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(std::uint8_t(i));
  // Lengths 1 to 4 cover each remainder modulo 3, and 256 covers every byte value.
  for (std::size_t n : {1u, 2u, 3u, 4u, 255u, 256u}) {
    const Bytes part(all.begin(), all.begin() + std::ptrdiff_t(n));
    EXPECT_EQ(Base64Decode(Base64Encode(part)), part) << n;
  }
}

TEST(Base64, TheLengthRulesOfTheLastGroup) {
  EXPECT_EQ(Base64Decode("QQ=="), Bytes{0x41});
  EXPECT_EQ(Base64Decode("QQ"), Bytes{0x41});
  EXPECT_EQ(Base64Decode("QUI"), BytesOf("AB"));
  EXPECT_EQ(Base64Decode("QUJD"), BytesOf("ABC"));
  EXPECT_FALSE(Base64Decode("QUJDR"));  // five characters: n mod 4 is 1
  // A lone character holds six bits, too few for a byte. Empty input, padding alone and text of
  // skipped characters only are refused rather than read as zero bytes.
  EXPECT_FALSE(Base64Decode("Q"));
  EXPECT_FALSE(Base64Decode(""));
  EXPECT_FALSE(Base64Decode("==="));
  EXPECT_FALSE(Base64Decode(" \r\n\t\"'"));
}

TEST(Base64, SkipsBlanksLineBreaksQuotesAndOtherCharacters) {
  EXPECT_EQ(Base64Decode(" Zm9v\r\nYm\tFy "), BytesOf("foobar"));
  EXPECT_EQ(Base64Decode("\"Zm9vYmFy\""), BytesOf("foobar"));
  EXPECT_EQ(Base64Decode("Zm9v.Ym*Fy\xC3\xA9"), BytesOf("foobar"));
}

TEST(Base64, StopsAtTheFirstEqualsSign) {
  EXPECT_EQ(Base64Decode("QQ==Zm9v"), Bytes{0x41});
  EXPECT_EQ(Base64Decode("Zm9v=Zm9v"), BytesOf("foo"));
}

TEST(Base64, ReadsTheUrlSafeAlphabetToo) {
  EXPECT_EQ(Base64Decode("-_8"), (Bytes{0xFB, 0xFF}));
  EXPECT_EQ(Base64Decode("+/8"), (Bytes{0xFB, 0xFF}));
  EXPECT_EQ(Base64Decode("-/8="), Base64Decode("+_8="));
}

TEST(Base64, RefusesAnOutputPastItsLimit) {
  EXPECT_EQ(Base64Decode("Zm9vYmFy", 6), BytesOf("foobar"));
  EXPECT_FALSE(Base64Decode("Zm9vYmFy", 5));
  EXPECT_FALSE(Base64Decode("Zm9vYmE", 4));
  // The limit is checked against the exact decoded size: seven characters give five bytes, not the
  // six a full last group would hold.
  EXPECT_EQ(Base64Decode("Zm9vYmE", 5), BytesOf("fooba"));
}

TEST(Base64, ALargeTextDecodesInOnePass) {
  Bytes big(30u << 20);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = std::uint8_t(i * 131 + (i >> 9));
  const std::string text = Base64Encode(big);
  // 30 << 20 is a multiple of three, so the text is exactly four thirds as long, with no padding.
  ASSERT_EQ(text.size(), 40u << 20);
  EXPECT_EQ(Base64Decode(text), big);
}

}  // namespace
}  // namespace vexlor
