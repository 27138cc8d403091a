/*
 * Encodes bytes in 3-byte groups of four 6-bit alphabet indices. Decodes through a 256-entry table
 * built at compile time, which maps the characters of both alphabets to their values and every
 * other character to kSkip. Decoding gathers 6-bit values into a 24-bit group, emits 3 bytes per 4
 * values, and finishes a partial group of 2 or 3 values.
 */
#include "text/base64.h"

#include <algorithm>
#include <array>

namespace vexlor {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kSkip = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeValues() {
  std::array<std::uint8_t, 256> values{};
  for (std::uint8_t& v : values) v = kSkip;
  for (int i = 0; i < 64; ++i) values[std::uint8_t(kAlphabet[i])] = std::uint8_t(i);
  // These are the URL-safe spellings of values 62 and 63, so both alphabets decode alike.
  values[std::uint8_t('-')] = 62;
  values[std::uint8_t('_')] = 63;
  return values;
}

constexpr std::array<std::uint8_t, 256> kValues = MakeValues();

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group =
        (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += kAlphabet[(group >> 6) & 63];
    text += kAlphabet[group & 63];
  }
  const std::size_t left = bytes.size() - i;
  if (left > 0) {
    std::uint32_t group = std::uint32_t(bytes[i]) << 16;
    if (left == 2) group |= std::uint32_t(bytes[i + 1]) << 8;
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    // Example: "Ma" (77, 97) gives group 0x4D6100 and indices 19, 22 and 4, so "TWE=".
    text += left == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text, std::size_t maxBytes) {
  // find gives npos when there is no "=", so min makes end the whole length.
  const std::size_t end = std::min(text.find('='), text.size());
  std::vector<std::uint8_t> bytes;
  // At most 3 bytes per 4 characters; the text's length bounds the reservation.
  bytes.reserve(std::min(end / 4 * 3 + 2, maxBytes));
  std::uint32_t group = 0;
  int count = 0;
  for (std::size_t i = 0; i < end; ++i) {
    const std::uint8_t value = kValues[std::uint8_t(text[i])];
    if (value == kSkip) continue;
    group = (group << 6) | value;
    if (++count == 4) {
      // This is checked before each full group, so the output never grows past maxBytes.
      if (bytes.size() + 3 > maxBytes) return std::nullopt;
      bytes.push_back(std::uint8_t(group >> 16));
      bytes.push_back(std::uint8_t(group >> 8));
      bytes.push_back(std::uint8_t(group));
      group = 0;
      count = 0;
    }
  }
  // One leftover value holds only 6 bits, less than a byte. No values at all give nothing.
  if (count == 1 || (count == 0 && bytes.empty())) return std::nullopt;
  if (bytes.size() + std::size_t(count > 0 ? count - 1 : 0) > maxBytes) return std::nullopt;
  if (count == 2) {
    bytes.push_back(std::uint8_t(group >> 4));
  } else if (count == 3) {
    // Example: "TWE" leaves count 3 and group 79236. group >> 10 is 77, and the low byte of group
    // >> 2 is 97, giving "Ma".
    bytes.push_back(std::uint8_t(group >> 10));
    bytes.push_back(std::uint8_t(group >> 2));
  }
  return bytes;
}

}  // namespace vexlor
