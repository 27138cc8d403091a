#pragma once
// Our own reader for Apple icon files (ICNS): counts the image elements it knows and decodes
// one of them. Compressed payloads (PNG, JPEG 2000) go to the decoder chain; the older
// 24-bit elements are rebuilt from three colour planes, raw or packed, with the alpha taken
// from the first mask element of the same size.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/decoder.h"

namespace vexlor {

enum class IcnsElementKind { Image, Mask };

enum class IcnsElementData {
  Planes,             // red, green and blue planes of side x side bytes, raw or packed
  PlanesAfterPrefix,  // the same after 4 bytes that are skipped
  Alpha,              // side x side alpha values
  Compressed,         // a PNG or JPEG 2000 file, whatever its size
};

struct IcnsElementType {
  std::string_view type;  // four ASCII characters, compared case-sensitively
  int side;
  IcnsElementKind kind;
  IcnsElementData data;
};

// The element types the reader knows, in this order; any other type is skipped.
inline constexpr std::array<IcnsElementType, 19> IcnsElementTypes{{
    {"is32", 16, IcnsElementKind::Image, IcnsElementData::Planes},
    {"s8mk", 16, IcnsElementKind::Mask, IcnsElementData::Alpha},
    {"il32", 32, IcnsElementKind::Image, IcnsElementData::Planes},
    {"l8mk", 32, IcnsElementKind::Mask, IcnsElementData::Alpha},
    {"ih32", 48, IcnsElementKind::Image, IcnsElementData::Planes},
    {"h8mk", 48, IcnsElementKind::Mask, IcnsElementData::Alpha},
    {"it32", 128, IcnsElementKind::Image, IcnsElementData::PlanesAfterPrefix},
    {"t8mk", 128, IcnsElementKind::Mask, IcnsElementData::Alpha},
    {"icp4", 16, IcnsElementKind::Image, IcnsElementData::Compressed},
    {"icp5", 32, IcnsElementKind::Image, IcnsElementData::Compressed},
    {"icp6", 64, IcnsElementKind::Image, IcnsElementData::Compressed},
    {"ic07", 128, IcnsElementKind::Image, IcnsElementData::Compressed},
    {"ic08", 256, IcnsElementKind::Image, IcnsElementData::Compressed},
    {"ic09", 512, IcnsElementKind::Image, IcnsElementData::Compressed},
    {"ic10", 1024, IcnsElementKind::Image, IcnsElementData::Compressed},
    {"ic11", 32, IcnsElementKind::Image, IcnsElementData::Compressed},
    {"ic12", 64, IcnsElementKind::Image, IcnsElementData::Compressed},
    {"ic13", 256, IcnsElementKind::Image, IcnsElementData::Compressed},
    {"ic14", 512, IcnsElementKind::Image, IcnsElementData::Compressed},
}};

// Whether the data start with the ICNS magic ("icns"); 8 bytes are enough to tell.
bool StartsLikeIcns(ByteSpan file);

// The number of image elements of known type (masks and unknown types not counted), or 0 when
// the data are not an ICNS file.
int CountIcnsImages(const std::string& path);
int CountIcnsImagesIn(ByteSpan file);

// Image element `index` (0-based, counting image elements of known type in file order)
// decoded, or none. Plane elements give a 32-bit image; compressed payloads give whatever the
// decoder chain makes of them, without a mask.
std::optional<Image> DecodeIcnsImage(const std::string& path, int index);
std::optional<Image> DecodeIcnsImageFrom(ByteSpan file, int index);

// Of the image elements that decode, the first of the tallest (what DecodeIcnsImageFrom of
// each index in turn, keeping the strictly taller one, gives), found by decoding the elements
// tallest first by the height their type or headers declare: usually one decode, however
// many elements the file has.
std::optional<Image> DecodeTallestIcnsImage(ByteSpan file);

// The compressed payload (a PNG, a JPEG 2000 file ...) of the element DecodeTallestIcnsImage
// gives when that payload decodes, so that it can be decoded in other ways (shrunk); none when
// that element holds planes or other elements would have to be decoded to know.
std::optional<ByteSpan> TallestIcnsPayload(ByteSpan file);

// PackBits: a control byte c of 0..127 copies the next c + 1 bytes, -127..-1 repeats the next
// byte 1 - c times, -128 does nothing. None when a run reaches past the end of the input or
// the output would be empty.
std::optional<std::vector<std::uint8_t>> UnpackBits(ByteSpan data);

}  // namespace vexlor
