#pragma once
// Our own reader for Windows icon files: counts the entries and decodes one entry at a time by
// wrapping its bitmap in a BMP file in memory for the decoder chain. The AND mask is not
// applied, so an entry decodes opaque.

#include <optional>
#include <string>

#include "imaging/decoder.h"

namespace vexlor {

// The entry count of a valid icon file, or 0 (not readable, not an icon file, or an entry
// that is empty or reaches past the end of the file).
int CountIcoEntries(const std::string& path);
int CountIcoEntriesIn(ByteSpan file);

// Entry `index` (0-based) decoded, or none. Only that entry's directory record is checked.
std::optional<Image> DecodeIcoEntry(const std::string& path, int index);
std::optional<Image> DecodeIcoEntryFrom(ByteSpan file, int index);

// Of the entries that decode, the first of the tallest (what DecodeIcoEntryFrom of each index
// in turn, keeping the strictly taller one, gives), found by decoding the entries tallest
// first by the height their headers declare: usually one decode, however many entries the
// directory lists.
std::optional<Image> DecodeTallestIcoEntry(ByteSpan file);

}  // namespace vexlor
