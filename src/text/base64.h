#pragma once
// Base64 (RFC 4648): encoding with the standard alphabet, padded, without line breaks; decoding
// that reads both the standard and the URL-safe alphabet and skips everything else.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vexlor {

// The most bytes Base64Decode gives unless told otherwise: a clipboard text may be tens of
// megabytes, but never makes the program allocate without limit.
inline constexpr std::size_t kMaxBase64DecodedBytes = std::size_t(256) << 20;

// Each 3 bytes give 4 characters; a last group of 1 byte gives 2 characters and "==", of 2
// bytes 3 characters and "=". The result has 4 x ceil(n / 3) characters.
std::string Base64Encode(std::span<const std::uint8_t> bytes);

// Reads `text` up to its end or its first "=". "A"-"Z", "a"-"z", "0"-"9", "+" or "-", "/" or
// "_" count; every other character is skipped. With n counted characters, none when n is 0,
// when n mod 4 is 1 or when the output would pass `maxBytes`; else 3 x floor(n / 4) bytes, plus
// 1 when n mod 4 is 2 and 2 when it is 3. One pass over the text.
std::optional<std::vector<std::uint8_t>> Base64Decode(
    std::string_view text, std::size_t maxBytes = kMaxBase64DecodedBytes);

}  // namespace vexlor
