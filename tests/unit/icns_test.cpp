/*
 * Builds ICNS files byte by byte and checks the reader on them. CountIcnsImagesIn and
 * DecodeIcnsImageFrom walk the big-endian element list and index only known image elements. Those
 * elements decode from raw or PackBits planes with an optional mask of the same side, or as
 * compressed payloads through the general decoder. DecodeTallestIcnsImage and TallestIcnsPayload
 * must agree with decoding every element. Hostile lengths and truncations check that walks end,
 * and the fuzz seed tests can write their inputs to the directory named by an environment
 * variable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "imaging/encoders/encoders.h"
#include "imaging/icns_reader.h"
#include "imaging/image_ops.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the most significant byte first, so 0x00000C08 pushes 0x00, 0x00, 0x0C, 0x08.
void Append32(Bytes& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(std::uint8_t(value >> shift));
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// An element with its length field set to header + data unless `length` says otherwise.
Bytes Element(std::string_view type, const Bytes& data, std::int64_t length = -1) {
  // The header is the four type characters then a 32-bit length that counts those 8 header bytes
  // too, so three data bytes give a length of 11.
  Bytes element(type.begin(), type.end());
  // An explicit length is written as given, even when it cannot match the data. 0x80000000 sets
  // the top bit, and values under 8 are shorter than a header.
  Append32(element, std::uint32_t(length >= 0 ? length : std::int64_t(data.size()) + 8));
  element.insert(element.end(), data.begin(), data.end());
  return element;
}

// An ICNS file with the total length set to its size unless `total` says otherwise.
Bytes Icns(std::initializer_list<Bytes> elements, std::int64_t total = -1) {
  Bytes file = {'i', 'c', 'n', 's'};
  const Bytes body = Concat(elements);
  // The file's total also counts its own 8-byte header, just as each element's length does.
  Append32(file, std::uint32_t(total >= 0 ? total : std::int64_t(body.size()) + 8));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

using ColourAt = std::function<Pixel(int x, int y)>;

// Each channel depends on the position differently, so swapped planes or axes show up. At (1, 2)
// the colour is 7, 26, 9.
Pixel TestColour(int x, int y) { return MakePixel(x * 7 % 256, y * 13 % 256, (x + y) * 3 % 256); }

// Raw red, green and blue planes of side x side bytes.
Bytes Planes(int side, const ColourAt& colour = TestColour) {
  // The layout is all red bytes, then all green, then all blue, each side*side long. Side 32 gives
  // 3072 bytes.
  const std::size_t area = std::size_t(side) * side;
  Bytes planes(3 * area);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const std::size_t n = std::size_t(y) * side + x;
      const Pixel p = colour(x, y);
      planes[n] = std::uint8_t(PixelRed(p));
      planes[area + n] = std::uint8_t(PixelGreen(p));
      planes[2 * area + n] = std::uint8_t(PixelBlue(p));
    }
  }
  return planes;
}

// One alpha byte per pixel, row by row, with no header: side*side bytes.
Bytes Mask(int side, std::uint8_t (*alpha)(int x, int y)) {
  Bytes mask;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) mask.push_back(alpha(x, y));
  return mask;
}

// Alpha wraps at 256, so (15, 15) gives 255 and (16, 0) gives 0. Neighbouring pixels therefore
// differ.
std::uint8_t DiagonalAlpha(int x, int y) { return std::uint8_t((x * 16 + y) & 0xFF); }

// PackBits: runs of three or more equal bytes as repeats, the rest as literal runs.
Bytes Pack(const Bytes& raw) {
  Bytes packed;
  std::size_t i = 0;
  while (i < raw.size()) {
    std::size_t run = 1;
    while (i + run < raw.size() && run < 128 && raw[i + run] == raw[i]) ++run;
    // A run is capped at 128 because one header byte can repeat at most that many. A run of 3
    // writes 1 - 3 = -2, stored as 0xFE.
    if (run >= 3) {
      packed.push_back(std::uint8_t(1 - int(run)));
      packed.push_back(raw[i]);
      i += run;
      continue;
    }
    // At least one literal is taken, since a run of three starting at i was handled above. The
    // literal stops before three equal bytes so that they can become a repeat, while pairs stay
    // literal.
    std::size_t literal = 0;
    while (i + literal < raw.size() && literal < 128) {
      if (i + literal + 2 < raw.size() && raw[i + literal] == raw[i + literal + 1] &&
          raw[i + literal] == raw[i + literal + 2])
        break;
      ++literal;
    }
    // The header is count - 1, so 1 to 128 literal bytes use headers 0 to 127.
    packed.push_back(std::uint8_t(literal - 1));
    packed.insert(packed.end(), raw.begin() + std::ptrdiff_t(i),
                  raw.begin() + std::ptrdiff_t(i + literal));
    i += literal;
  }
  return packed;
}

void ExpectPixels(const Image& image, int side, const ColourAt& colour,
                  std::uint8_t (*alpha)(int, int)) {
  ASSERT_EQ(image.Width(), side);
  ASSERT_EQ(image.Height(), side);
  EXPECT_EQ(image.Depth(), 32);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // The expected pixel keeps the colour's low 24 bits and puts the alpha in the top byte,
      // using 255 when no alpha function is given.
      const Pixel want = (colour(x, y) & 0x00FFFFFFu) | (Pixel(alpha ? alpha(x, y) : 255) << 24);
      ASSERT_EQ(*ReadPixel(image, x, y), want) << x << "," << y;
    }
  }
}

Pixel White(int, int) { return MakePixel(255, 255, 255); }

// Gives nullopt when the image cannot be created or the PNG encoder fails, so callers either skip
// or assert.
std::optional<EncodedBytes> PngOf(int width, int height, Pixel fill) {
  auto image = Image::Create(width, height, 32, fill);
  return image ? EncodePng(*image, 32) : std::nullopt;
}

// The table's order and a few entries are fixed here. Index 6 is it32 at side 128 with a prefix
// before its planes, 7 is its mask, 14 has side 1024 and 18 is compressed.
TEST(IcnsElementTypes, ListsTheKnownTypesInOrder) {
  const char* const order[] = {"is32", "s8mk", "il32", "l8mk", "ih32", "h8mk", "it32",
                               "t8mk", "icp4", "icp5", "icp6", "ic07", "ic08", "ic09",
                               "ic10", "ic11", "ic12", "ic13", "ic14"};
  ASSERT_EQ(IcnsElementTypes.size(), 19u);
  for (std::size_t i = 0; i < IcnsElementTypes.size(); ++i)
    EXPECT_EQ(IcnsElementTypes[i].type, order[i]);
  EXPECT_EQ(IcnsElementTypes[6].side, 128);
  EXPECT_EQ(IcnsElementTypes[6].data, IcnsElementData::PlanesAfterPrefix);
  EXPECT_EQ(IcnsElementTypes[7].kind, IcnsElementKind::Mask);
  EXPECT_EQ(IcnsElementTypes[14].side, 1024);
  EXPECT_EQ(IcnsElementTypes[18].data, IcnsElementData::Compressed);
}

TEST(UnpackBits, Runs) {
  struct Case {
    Bytes packed;
    std::optional<Bytes> unpacked;
  };
  // A header byte read as signed n copies n + 1 literal bytes for 0 to 127, repeats the next byte
  // 1 - n times for -1 to -127, and is skipped for -128. Overrunning the input or producing no
  // output at all gives nullopt.
  const Case cases[] = {
      {{0x02, 'a', 'b', 'c'}, Bytes{'a', 'b', 'c'}},                       // literal of 3
      {{0x00, 'z'}, Bytes{'z'}},                                           // literal of 1
      {{0xFE, 'x'}, Bytes{'x', 'x', 'x'}},                                 // -2: three times
      {{0xFF, 'y'}, Bytes{'y', 'y'}},                                      // -1: twice
      {{0x80, 0x01, 'p', 'q', 0x80}, Bytes{'p', 'q'}},                     // -128 does nothing
      {{0x81, 0}, Bytes(128, 0)},                                          // -127: 128 times
      {{0x01, 'a', 'b', 0xFD, 'c'}, Bytes{'a', 'b', 'c', 'c', 'c', 'c'}},  // mixed
      {{0x02, 'a', 'b'}, std::nullopt},                                    // literal past the end
      {{0x00, 'a', 0x05}, std::nullopt},  // a literal with nothing after
      {{0xFE}, std::nullopt},             // repeat without byte
      {{}, std::nullopt},                 // total 0
      {{0x80, 0x80}, std::nullopt},       // only no-ops
  };
  for (const Case& c : cases) {
    const auto got = UnpackBits(c.packed);
    EXPECT_EQ(got, c.unpacked) << ::testing::PrintToString(c.packed);
  }
}

TEST(UnpackBits, UndoesPack) {
  // The 300 equal bytes need repeats longer than 128, which Pack splits into several headers.
  Bytes raw = Planes(32);
  raw.insert(raw.end(), 300, 7);
  EXPECT_EQ(UnpackBits(Pack(raw)), raw);
}

TEST(Icns, CountsKnownImageElementsOnly) {
  const Bytes file = Icns({Element("ic07", {1, 2, 3}), Element("ic09", {4}),
                           Element("is32", Planes(16)), Element("s8mk", Mask(16, DiagonalAlpha))});
  // Three image elements; the s8mk element is a mask and is not counted.
  EXPECT_EQ(CountIcnsImagesIn(file), 3);
  // Unknown types and types in another letter case are skipped.
  const Bytes mixed =
      Icns({Element("IS32", Planes(16)), Element("abcd", {9, 9}), Element("TOC ", {}),
            Element("Ic07", {1}), Element("il32", Planes(32)), Element("t8mk", {})});
  // Only il32 counts here, because type matching is case-sensitive, unknown types are skipped and
  // t8mk is a mask. Index 0 is therefore the 32-pixel image.
  EXPECT_EQ(CountIcnsImagesIn(mixed), 1);
  auto image = DecodeIcnsImageFrom(mixed, 0);
  ASSERT_TRUE(image);
  ExpectPixels(*image, 32, TestColour, nullptr);
  EXPECT_FALSE(DecodeIcnsImageFrom(mixed, 1));
}

TEST(Icns, NotIcnsGivesNothing) {
  Bytes file = Icns({Element("is32", Planes(16))});
  file[0] = 'I';
  EXPECT_EQ(CountIcnsImagesIn(file), 0);
  EXPECT_FALSE(DecodeIcnsImageFrom(file, 0));
  EXPECT_EQ(CountIcnsImagesIn(Bytes{'i', 'c', 'n', 's'}), 0);
  EXPECT_EQ(CountIcnsImagesIn(Bytes{}), 0);
}

TEST(Icns, RawPlanesWhenExactlyThreeSquaresElsePacked) {
  const Bytes raw = Planes(32);
  // il32 at side 32 expects 3 * 32 * 32 = 3072 bytes. Data of exactly that size is taken as raw
  // planes, and any other size is unpacked.
  ASSERT_EQ(raw.size(), 3072u);
  const Bytes rawFile = Icns({Element("il32", raw)});
  // 8 bytes of file header plus 8 of element header plus 3072 of planes.
  ASSERT_EQ(rawFile.size(), 8u + 3080u);
  auto image = DecodeIcnsImageFrom(rawFile, 0);
  ASSERT_TRUE(image);
  ExpectPixels(*image, 32, TestColour, nullptr);

  const Bytes packed = Pack(raw);
  ASSERT_NE(packed.size(), raw.size());
  image = DecodeIcnsImageFrom(Icns({Element("il32", packed)}), 0);
  ASSERT_TRUE(image);
  ExpectPixels(*image, 32, TestColour, nullptr);

  // 3072 bytes are always raw, even when they would unpack to something else.
  Bytes lookalike(3072, 0xFF);  // as packed data: repeat 0xFF twice, many times
  image = DecodeIcnsImageFrom(Icns({Element("il32", lookalike)}), 0);
  ASSERT_TRUE(image);
  // Read as raw planes, every channel is 0xFF, which matches White.
  ExpectPixels(*image, 32, White, nullptr);
}

TEST(Icns, It32PlanesFollowAFourBytePrefix) {
  Bytes data = {0, 0, 0, 0};
  const Bytes raw = Planes(128);
  data.insert(data.end(), raw.begin(), raw.end());
  const Bytes element = Element("it32", data);
  // 128 * 128 * 3 = 49152 plane bytes plus the 4-byte prefix plus 8 header bytes.
  ASSERT_EQ(element.size(), 49164u);
  auto image = DecodeIcnsImageFrom(Icns({element}), 0);
  ASSERT_TRUE(image);
  ExpectPixels(*image, 128, TestColour, nullptr);

  // The prefix is skipped without being checked, so any four bytes will do.
  Bytes packed = {0xDE, 0xAD, 0xBE, 0xEF};
  const Bytes stream = Pack(raw);
  packed.insert(packed.end(), stream.begin(), stream.end());
  image = DecodeIcnsImageFrom(
      Icns({Element("it32", packed), Element("t8mk", Mask(128, DiagonalAlpha))}), 0);
  ASSERT_TRUE(image);
  ExpectPixels(*image, 128, TestColour, DiagonalAlpha);
}

TEST(Icns, MaskOfTheSameSideGivesAlpha) {
  const Bytes is32 = Element("is32", Pack(Planes(16)));
  const Bytes s8mk = Element("s8mk", Mask(16, DiagonalAlpha));
  const Bytes l8mk = Element("l8mk", Mask(32, [](int, int) -> std::uint8_t { return 9; }));
  const Bytes otherMask = Element("s8mk", Mask(16, [](int, int) -> std::uint8_t { return 1; }));
  struct Case {
    const char* name;
    Bytes file;
    std::uint8_t (*alpha)(int, int);
  };
  // A mask applies only if it has the image's side, holding 256 bytes for side 16. Its position
  // before or after the image does not matter, and the first one found decides. A short first mask
  // gives no alpha rather than falling through to a later mask.
  const Case cases[] = {
      {"mask after", Icns({is32, l8mk, s8mk}), DiagonalAlpha},
      {"mask before", Icns({s8mk, is32}), DiagonalAlpha},
      {"first mask wins", Icns({is32, s8mk, otherMask}), DiagonalAlpha},
      {"no mask", Icns({is32}), nullptr},
      {"mask of another side", Icns({is32, l8mk}), nullptr},
      {"short mask", Icns({is32, Element("s8mk", Bytes(255, 3))}), nullptr},
      {"short first mask stops the search", Icns({is32, Element("s8mk", Bytes(10, 3)), s8mk}),
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = DecodeIcnsImageFrom(c.file, 0);
    ASSERT_TRUE(image);
    ExpectPixels(*image, 16, TestColour, c.alpha);
  }
}

// When the planes cannot be unpacked, an image still comes back as a white square with the mask
// applied.
TEST(Icns, FailedUnpackLeavesAWhiteSquareWithTheMask) {
  Bytes packed = Pack(Planes(16));
  packed.push_back(0x05);  // announces six literals, none follow
  packed.push_back('a');
  const Bytes mask = Element("s8mk", Mask(16, DiagonalAlpha));
  auto image = DecodeIcnsImageFrom(Icns({Element("is32", packed), mask}), 0);
  ASSERT_TRUE(image);
  ExpectPixels(*image, 16, White, DiagonalAlpha);

  // Unpacked planes that are too short are not read past: a white square too.
  const Bytes shortPlanes(3 * 16 * 16 - 1, 0x10);
  image = DecodeIcnsImageFrom(Icns({Element("is32", Pack(shortPlanes)), mask}), 0);
  ASSERT_TRUE(image);
  ExpectPixels(*image, 16, White, DiagonalAlpha);
  // Empty data also gives a white square, here 48 pixels wide and without alpha.
  image = DecodeIcnsImageFrom(Icns({Element("ih32", {})}), 0);
  ASSERT_TRUE(image);
  ExpectPixels(*image, 48, White, nullptr);
}

TEST(Icns, DecodesEachIndexInFileOrder) {
  const Bytes file = Icns({Element("s8mk", Mask(16, DiagonalAlpha)), Element("il32", Planes(32)),
                           Element("junk", {1, 2, 3}), Element("is32", Planes(16)),
                           Element("ih32", Pack(Planes(48)))});
  // Indices count only image elements in file order, skipping the leading mask and the junk
  // element: il32, is32, ih32.
  ASSERT_EQ(CountIcnsImagesIn(file), 3);
  const int sides[] = {32, 16, 48};
  for (int i = 0; i < 3; ++i) {
    auto image = DecodeIcnsImageFrom(file, i);
    ASSERT_TRUE(image) << i;
    EXPECT_EQ(image->Width(), sides[i]);
  }
  // Indices past the count or below zero give nothing.
  EXPECT_FALSE(DecodeIcnsImageFrom(file, 3));
  EXPECT_FALSE(DecodeIcnsImageFrom(file, -1));
}

TEST(Icns, CompressedPayloadsGoToTheGeneralDecoderWithoutMask) {
  const auto png128 = PngOf(128, 128, MakePixel(10, 20, 30, 200));
  const auto png512 = PngOf(512, 512, MakePixel(40, 50, 60));
  const auto png16 = PngOf(16, 16, MakePixel(70, 80, 90, 100));
  // Skipped rather than failed when no PNG encoder is available.
  if (!png128 || !png512 || !png16) GTEST_SKIP() << "no PNG encoder yet";

  const Bytes file = Icns({Element("ic07", *png128), Element("ic09", *png512),
                           Element("is32", Planes(16)), Element("s8mk", Mask(16, DiagonalAlpha))});
  // The two compressed elements and is32 count; the mask does not.
  ASSERT_EQ(CountIcnsImagesIn(file), 3);
  const int sides[] = {128, 512, 16};
  for (int i = 0; i < 3; ++i) {
    auto image = DecodeIcnsImageFrom(file, i);
    ASSERT_TRUE(image) << i;
    EXPECT_EQ(image->Width(), sides[i]);
    EXPECT_EQ(image->Height(), sides[i]);
  }
  // The PNG's own alpha of 200 survives decoding.
  EXPECT_EQ(*ReadPixel(*DecodeIcnsImageFrom(file, 0), 5, 5), MakePixel(10, 20, 30, 200));

  // A 16-pixel compressed element keeps its own alpha even with a 16-pixel mask in the file.
  const Bytes icp4 = Icns({Element("icp4", *png16), Element("s8mk", Mask(16, DiagonalAlpha))});
  auto image = DecodeIcnsImageFrom(icp4, 0);
  ASSERT_TRUE(image);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(*ReadPixel(*image, x, y), MakePixel(70, 80, 90, 100));
}

// Payloads that fail to decode are still counted, and only their own index fails.
TEST(Icns, UndecodablePayloadGivesNothing) {
  const Bytes file =
      Icns({Element("icp4", {1, 2, 3, 4, 5}), Element("ic10", {}), Element("is32", Planes(16))});
  EXPECT_EQ(CountIcnsImagesIn(file), 3);
  EXPECT_FALSE(DecodeIcnsImageFrom(file, 0));
  EXPECT_FALSE(DecodeIcnsImageFrom(file, 1));
  EXPECT_TRUE(DecodeIcnsImageFrom(file, 2));
}

// What decoding every image element in file order and keeping the strictly taller gives.
std::optional<Image> TallestByDecodingEach(ByteSpan file) {
  std::optional<Image> best;
  // Strictly taller means a tie keeps the earlier image. Failed decodes are skipped.
  for (int i = 0; i < CountIcnsImagesIn(file); ++i) {
    std::optional<Image> image = DecodeIcnsImageFrom(file, i);
    if (image && image->Height() > (best ? best->Height() : 0)) best = std::move(image);
  }
  return best;
}

void ExpectSameImage(const std::optional<Image>& got, const std::optional<Image>& want) {
  ASSERT_EQ(got.has_value(), want.has_value());
  if (!want) return;
  ASSERT_EQ(got->Width(), want->Width());
  ASSERT_EQ(got->Height(), want->Height());
  EXPECT_EQ(got->Depth(), want->Depth());
  // Every pixel must match, compared over PixelCount.
  EXPECT_TRUE(std::equal(got->Pixels(), got->Pixels() + got->PixelCount(), want->Pixels()));
}

TEST(Icns, TallestIsWhatDecodingEveryElementKeeps) {
  const auto png64 = PngOf(64, 64, MakePixel(1, 2, 3, 4));
  const auto png512 = PngOf(512, 512, MakePixel(40, 50, 60));
  ASSERT_TRUE(png64 && png512);
  // Keeps only the first 40 bytes of the 512-pixel PNG.
  const Bytes broken_png = Bytes(png512->begin(), png512->begin() + 40);
  const Bytes files[] = {
      Icns({Element("is32", Planes(16)), Element("ic09", *png512),
            Element("s8mk", Mask(16, DiagonalAlpha))}),
      // Planes with their mask win over a shorter payload; equal sides: the first.
      Icns({Element("icp6", *png64), Element("it32", Concat({Bytes(4, 0), Pack(Planes(128))})),
            Element("t8mk", Mask(128, DiagonalAlpha)), Element("ic07", *png64)}),
      // A payload that declares 512 rows but breaks before any gives way to the next tallest.
      Icns({Element("ic09", broken_png), Element("ih32", Planes(48)), Element("icp6", *png64)}),
      Icns({Element("ic10", {1, 2, 3}), Element("junk", *png512)}),
  };
  for (const Bytes& file : files) {
    SCOPED_TRACE(file.size());
    ExpectSameImage(DecodeTallestIcnsImage(file), TallestByDecodingEach(file));
  }
  // The 128-pixel it32 planes beat the 64-pixel payloads.
  ASSERT_TRUE(DecodeTallestIcnsImage(files[1]));
  EXPECT_EQ(DecodeTallestIcnsImage(files[1])->Height(), 128);
  // The broken 512-pixel payload fails, and 64 beats the 48-pixel planes.
  EXPECT_EQ(DecodeTallestIcnsImage(files[2])->Height(), 64);
}

TEST(Icns, FiftyThousandElementsDecodeTheTallestOnly) {
  const auto png256 = PngOf(256, 256, MakePixel(200, 100, 50));
  ASSERT_TRUE(png256);
  Bytes file = {'i', 'c', 'n', 's'};
  // The total is left at 0 here and patched below, once the size is known.
  Append32(file, 0);
  const Bytes small = Element("is32", Pack(Planes(16, White)));
  const Bytes mask = Element("s8mk", Mask(16, DiagonalAlpha));
  for (int i = 0; i < 50000; ++i) {
    file.insert(file.end(), small.begin(), small.end());
    // The one tall payload sits after element 31000, deep in the list.
    if (i == 31000) {
      const Bytes payload = Element("ic08", *png256);
      file.insert(file.end(), payload.begin(), payload.end());
    }
  }
  file.insert(file.end(), mask.begin(), mask.end());
  const std::uint32_t total = std::uint32_t(file.size());
  // Writes the final size into bytes 4 to 7 with the most significant byte first, as Append32
  // does.
  for (int k = 0; k < 4; ++k) file[4 + k] = std::uint8_t(total >> (24 - 8 * k));
  // 50000 is32 elements plus the ic08 payload; the trailing mask is not counted.
  ASSERT_EQ(CountIcnsImagesIn(file), 50001);

  const std::optional<Image> tallest = DecodeTallestIcnsImage(file);
  ASSERT_TRUE(tallest);
  EXPECT_EQ(tallest->Height(), 256);
  EXPECT_EQ(*ReadPixel(*tallest, 100, 100), MakePixel(200, 100, 50));
  // The payload can be decoded in other ways; it is the 256-pixel PNG, not a copy.
  const std::optional<ByteSpan> payload = TallestIcnsPayload(file);
  ASSERT_TRUE(payload);
  EXPECT_TRUE(std::equal(payload->begin(), payload->end(), png256->begin(), png256->end()));
}

// A payload comes back only when the tallest element is compressed and its side is known before
// decoding. Planes that are tallest, no image element at all, or an unrecognised payload all give
// nothing.
TEST(Icns, PayloadOnlyWhenTheTallestIsACompressedElementKnownWithoutDecoding) {
  const auto png64 = PngOf(64, 64, MakePixel(1, 2, 3, 4));
  ASSERT_TRUE(png64);
  // The tallest holds planes; no image element; a payload whose size only a decode tells.
  const Bytes tiff_like = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0};
  EXPECT_FALSE(TallestIcnsPayload(
      Icns({Element("icp5", *png64), Element("it32", Concat({Bytes(4, 0), Planes(128)}))})));
  EXPECT_FALSE(TallestIcnsPayload(Icns({Element("junk", {1, 2})})));
  EXPECT_FALSE(TallestIcnsPayload(Icns({Element("icp6", *png64), Element("ic07", tiff_like)})));
  // The 64-pixel PNG is taller than the 16-pixel planes, so its bytes are returned.
  EXPECT_TRUE(TallestIcnsPayload(Icns({Element("is32", Planes(16)), Element("icp6", *png64)})));
}

TEST(Icns, HostileWalksEnd) {
  const Bytes is32 = Element("is32", Planes(16));
  struct Case {
    const char* name;
    Bytes file;
    int count;
  };
  // A length below the 8-byte header, or one with the top bit set, ends the walk after the
  // elements before it. A huge length is counted and then jumps past the end. The file total stops
  // the walk, but an element whose header lies inside the total is still counted. A trailing
  // 6-byte partial header is not counted.
  const Case cases[] = {
      {"length 0", Icns({is32, Element("is32", {}, 0), is32}), 1},
      {"length 4", Icns({is32, Element("il32", {}, 4), is32}), 1},
      {"length 7", Icns({Element("il32", {}, 7)}), 0},
      {"negative length", Icns({is32, Element("is32", {}, 0x80000000u)}), 1},
      {"huge length", Icns({is32, Element("ic08", {1, 2}, 0x7FFFFFFF), is32}), 2},
      {"total beyond the file", Icns({is32, is32}, 0x7FFFFFFF), 2},
      {"negative total", Icns({is32}, 0xFFFFFFF0u), 0},
      {"total inside the first element", Icns({is32, is32}, 12), 1},
      {"total cuts the walk", Icns({is32, is32}, 8 + is32.size()), 1},
      {"partial header at the end", Concat({Icns({is32}, 0x7FFFFFFF), {'i', 's', '3', '2', 0, 0}}),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CountIcnsImagesIn(c.file), c.count);
    // Every index from -1 to count + 1 only has to return; the results are not checked.
    for (int i = -1; i <= c.count; ++i) (void)DecodeIcnsImageFrom(c.file, i);
  }
  // An element that reaches past the end of the file is counted but does not decode.
  const Bytes cut = Icns({Element("is32", Planes(16), 8 + 768 + 100)});
  EXPECT_EQ(CountIcnsImagesIn(cut), 1);
  EXPECT_FALSE(DecodeIcnsImageFrom(cut, 0));
  // An it32 element too short for its prefix.
  EXPECT_FALSE(DecodeIcnsImageFrom(Icns({Element("it32", {1, 2})}), 0));
  // A mask that reaches past the end is not applied.
  auto image =
      DecodeIcnsImageFrom(Icns({is32, Element("s8mk", Mask(16, DiagonalAlpha), 8 + 300)}), 0);
  ASSERT_TRUE(image);
  ExpectPixels(*image, 16, TestColour, nullptr);
}

TEST(Icns, EveryTruncationIsSafe) {
  const Bytes file = Icns({Element("is32", Pack(Planes(16))), Element("junk", {1}),
                           Element("s8mk", Mask(16, DiagonalAlpha)), Element("il32", Planes(32))});
  // Tries every cut up to 64 bytes, then every seventh size. No cut can count more than the two
  // image elements.
  for (std::size_t size = 0; size <= file.size(); size += (size < 64 ? 1 : 7)) {
    const ByteSpan part(file.data(), size);
    const int count = CountIcnsImagesIn(part);
    EXPECT_LE(count, 2);
    for (int i = 0; i <= count; ++i) (void)DecodeIcnsImageFrom(part, i);
  }
}

TEST(Icns, ReadsFiles) {
  testing::TempDir dir;
  const Bytes file = Icns({Element("is32", Planes(16)), Element("s8mk", Mask(16, DiagonalAlpha))});
  const std::string path = dir.Write("icon.icns", file);
  EXPECT_EQ(CountIcnsImages(path), 1);
  auto image = DecodeIcnsImage(path, 0);
  ASSERT_TRUE(image);
  ExpectPixels(*image, 16, TestColour, DiagonalAlpha);
  EXPECT_FALSE(DecodeIcnsImage(path, 1));
  // A missing file gives a count of 0 and no image.
  EXPECT_EQ(CountIcnsImages(dir.File("missing.icns")), 0);
  EXPECT_FALSE(DecodeIcnsImage(dir.File("missing.icns"), 0));
}

// The seed corpora of fuzz/fuzz_icns and fuzz/fuzz_unpackbits. To write them, run
//   VEXLOR_WRITE_FUZZ_SEEDS=fuzz/corpus/fuzz_icns unit_tests --gtest_filter='IcnsFuzzSeeds.Icns'
//   VEXLOR_WRITE_FUZZ_SEEDS=fuzz/corpus/fuzz_unpackbits unit_tests
//   --gtest_filter='IcnsFuzzSeeds.UnpackBits'
// Without the variable the tests only check that every seed is made and small.
using Seeds = std::vector<std::pair<std::string, Bytes>>;

// Stepped colours produce long equal runs, so Pack emits repeats.
Pixel Bands(int x, int y) { return MakePixel(x / 16 * 30, y / 32 * 60, 200); }

// The left half is opaque and the right half half-transparent.
std::uint8_t HalfAlpha(int x, int) { return x < 8 ? 255 : 128; }

Seeds IcnsSeeds() {
  Bytes it32 = {0, 0, 0, 0};
  const Bytes bands = Pack(Planes(128, Bands));
  it32.insert(it32.end(), bands.begin(), bands.end());
  Bytes broken = Pack(Planes(16));
  broken.push_back(0x05);
  Seeds seeds = {
      {"is32_s8mk.icns",
       Icns({Element("is32", Pack(Planes(16))), Element("s8mk", Mask(16, HalfAlpha))})},
      {"il32_raw.icns", Icns({Element("il32", Planes(32, Bands))})},
      {"it32_packed.icns", Icns({Element("it32", it32), Element("t8mk", Bytes(64, 200))})},
      {"mixed_types.icns",
       Icns({Element("TOC ", {'i', 's', '3', '2', 0, 0, 1, 8}), Element("IS32", {}),
             Element("ih32", Pack(Planes(48, Bands))), Element("h8mk", Bytes(100, 7)),
             Element("ic07", {0x89, 'P', 'N', 'G'})})},
      {"failed_unpack.icns", Icns({Element("is32", broken), Element("s8mk", Mask(16, HalfAlpha))})},
      {"hostile_lengths.icns",
       Icns({Element("is32", Pack(Planes(16, Bands))), Element("il32", {}, 4)}, 0x7FFFFFFF)},
  };
  // The PNG seed is added only when the encoder works.
  if (const auto png = PngOf(16, 16, MakePixel(10, 200, 30, 150)))
    seeds.push_back(
        {"icp4_png.icns", Icns({Element("icp4", *png), Element("s8mk", Mask(16, HalfAlpha))})});
  return seeds;
}

Seeds UnpackBitsSeeds() {
  return {
      {"literal", {0x03, 'a', 'b', 'c', 'd'}},
      {"repeat", {0xF9, 'x', 0x81, 0}},
      {"noop_mixed", {0x80, 0x01, 'p', 'q', 0xFE, 'r', 0x80}},
      {"overrun", {0x00, 'a', 0x7F, 'b'}},
      {"planes", Pack(Planes(16, Bands))},
  };
}

// Every seed must stay under 4096 bytes. Files are written only when the variable is set, and a
// directory that cannot be written makes out.good() fail.
void CheckAndWrite(const Seeds& seeds) {
  const char* target = std::getenv("VEXLOR_WRITE_FUZZ_SEEDS");
  for (const auto& [name, bytes] : seeds) {
    EXPECT_LT(bytes.size(), 4096u) << name;
    if (!target) continue;
    std::ofstream out(std::string(target) + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_TRUE(out.good()) << name;
  }
}

TEST(IcnsFuzzSeeds, Icns) {
  const Seeds seeds = IcnsSeeds();
  CheckAndWrite(seeds);
  // Each seed must hold at least one countable image element.
  for (const auto& [name, bytes] : seeds) EXPECT_GE(CountIcnsImagesIn(bytes), 1) << name;
}

TEST(IcnsFuzzSeeds, UnpackBits) { CheckAndWrite(UnpackBitsSeeds()); }

}  // namespace
}  // namespace vexlor
