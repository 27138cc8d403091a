#pragma once
// The tallest entry of an icon file (ICO, ICNS), found by decoding as few entries as it takes:
// entries are tried tallest first by the height their headers declare, so a file of thousands
// of entries costs about one decode.

#include <functional>
#include <optional>
#include <variant>

#include "imaging/decoder.h"
#include "imaging/image.h"

namespace vexlor {

// What an entry's headers say before it is decoded.
struct DeclaredHeight {
  int height;  // a successful decode gives exactly this height
};
struct WillNotDecode {};  // the headers already show that a decode fails
struct HeightUnknown {};  // only a decode tells
using EntryHeight = std::variant<DeclaredHeight, WillNotDecode, HeightUnknown>;

// The height of an image file held in an icon file, as the general decoder's headers say.
EntryHeight PayloadHeight(ByteSpan payload);

// Of entries 0..count-1 that decode, the strictly tallest, the first among equally tall ones:
// what decoding every entry in file order and keeping the strictly taller one gives.
std::optional<Image> DecodeTallestEntry(int count, const std::function<EntryHeight(int)>& height,
                                        const std::function<std::optional<Image>(int)>& decode);

// The entry DecodeTallestEntry tries first when that is the only candidate that can win
// without decoding any other: no entry's height is unknown. None otherwise or for no entries.
std::optional<int> FirstTallestCandidate(int count, const std::function<EntryHeight(int)>& height);

}  // namespace vexlor
