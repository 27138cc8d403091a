#pragma once
// What an image file says about its colours, read straight from the file's bytes: each reader
// walks its format's own structure, is bounded by the data it was given and gives nothing
// (an untagged image) for anything it cannot read whole.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vexlor {

using IccBytes = std::vector<std::uint8_t>;

// The ICC profile a JPEG carries in its APP2 "ICC_PROFILE" segments before the first scan: the
// chunks put together by their sequence numbers, in whatever order they come. Empty when there
// is none, or when a chunk is missing, repeated, or disagrees about how many there are.
IccBytes ReadJpegIccProfile(std::span<const std::uint8_t> file);

// The colour chunks a PNG carries before its image data.
struct PngColourChunks {
  bool grey = false;    // IHDR: a grey image (colour types 0 and 4)
  IccBytes iccProfile;  // iCCP, decompressed
  bool srgb = false;    // sRGB
  // gAMA: the file's gamma times 100000 (45455 for 1/2.2).
  std::optional<std::uint32_t> gamma;
  // cHRM: white point, red, green, blue as x, y pairs times 100000.
  std::optional<std::array<std::uint32_t, 8>> chromaticities;
};
PngColourChunks ReadPngColourChunks(std::span<const std::uint8_t> file);

// The ICC profile of a TIFF's first page (tag 34675), classic or BigTIFF; empty when none.
IccBytes ReadTiffIccProfile(std::span<const std::uint8_t> file);

// True when the bytes hold at least what the profile's header says its size is, and the
// header's signature: a cut or lying profile is not used.
bool IsWholeIccProfile(std::span<const std::uint8_t> profile);

// The colour space an ICC profile's header names ("RGB ", "GRAY", "CMYK" ...); "" when the
// bytes are too short to hold a header.
std::string_view IccColourSpace(std::span<const std::uint8_t> profile);

}  // namespace vexlor
