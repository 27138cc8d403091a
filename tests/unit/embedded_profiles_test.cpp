/*
 * Tests the readers that pull colour data out of JPEG, PNG and TIFF bytes, using small writers
 * that build each file in memory. The JPEG tests split a generated profile into APP2 ICC chunks
 * and check that the chunks are put back together in sequence order, and that incomplete sets, cut
 * files and false lengths give an empty result. The PNG tests build files holding iCCP, gAMA, cHRM
 * and sRGB chunks. They check what ReadPngColourChunks finds and which chunk PngFileColour lets
 * win. The TIFF tests build a one-IFD file in classic or BigTIFF form and either byte order, then
 * corrupt offsets, types and counts.
 */
#include "imaging/colour/embedded_profiles.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "imaging/colour/file_colours.h"
#include "support/colour_profiles.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
void Append(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}
// Writes the low `size` bytes of value, most significant first; for example 0x1234 with size 2
// gives 0x12, 0x34.
void PutBig(Bytes& out, std::uint64_t value, int size) {
  for (int i = size - 1; i >= 0; --i) out.push_back(std::uint8_t(value >> (8 * i)));
}
// Same as PutBig but least significant byte first, so 0x1234 with size 2 gives 0x34, 0x12.
void PutLittle(Bytes& out, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

Bytes ProfileOfSize(std::size_t size) {
  Bytes profile(size);
  // The i / 251 term keeps the pattern from repeating every 256 bytes, so chunks joined in the
  // wrong order do not compare equal to the profile.
  for (std::size_t i = 0; i < size; ++i) profile[i] = std::uint8_t(i * 7 + i / 251);
  return profile;
}

// ---- JPEG ----

struct Chunk {
  int sequence;
  int count;
  Bytes data;
};

Bytes App2(const Chunk& chunk) {
  Bytes segment{0xFF, 0xE2};
  // The length counts its own two bytes, the 12-byte identifier with its NUL, the sequence and
  // count bytes, and the data; 1000 data bytes give 1016.
  PutBig(segment, 2 + 12 + 2 + chunk.data.size(), 2);
  Append(segment, std::string("ICC_PROFILE", 12));
  segment.push_back(std::uint8_t(chunk.sequence));
  segment.push_back(std::uint8_t(chunk.count));
  Append(segment, chunk.data);
  return segment;
}

// A JPEG's markers up to its first scan, the ICC segments among an APP0 and a comment.
Bytes JpegWith(const std::vector<Chunk>& chunks) {
  // SOI, then an APP0 segment whose length of 7 covers its two length bytes and "JFIF\0"; these 11
  // bytes are why the truncation test adds 11 to reach the second chunk.
  Bytes file{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x07, 'J', 'F', 'I', 'F', 0};
  for (const Chunk& chunk : chunks) Append(file, App2(chunk));
  // A comment segment holding "hi", then the start-of-scan marker, where the reader is expected to
  // stop.
  Append(file, Bytes{0xFF, 0xFE, 0x00, 0x04, 'h', 'i', 0xFF, 0xDA, 0x00, 0x02});
  return file;
}

std::vector<Chunk> SplitInto(const Bytes& profile, int count) {
  std::vector<Chunk> chunks;
  // Ceiling division; the min calls below clamp so a short profile gives short or empty trailing
  // chunks instead of ranges past its end, e.g. 10 bytes in 4 gives 3, 3, 3 and 1.
  const std::size_t part = (profile.size() + count - 1) / count;
  for (int i = 0; i < count; ++i) {
    const std::size_t begin = std::min(profile.size(), part * i);
    const std::size_t end = std::min(profile.size(), begin + part);
    // Sequence numbers start at 1, which the "sequence zero" case relies on.
    chunks.push_back({i + 1, count, Bytes(profile.begin() + begin, profile.begin() + end)});
  }
  return chunks;
}

TEST(JpegIccProfile, ChunksArePutTogetherBySequenceNumberInAnyOrder) {
  // One APP2 segment carries at most 65535 - 16 = 65519 data bytes, so 150000 bytes cannot fit in
  // fewer than three segments.
  const Bytes profile = ProfileOfSize(150000);
  const std::vector<Chunk> chunks = SplitInto(profile, 3);
  const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
  for (const std::vector<int>& order : orders) {
    std::vector<Chunk> shuffled;
    for (int i : order) shuffled.push_back(chunks[std::size_t(i)]);
    EXPECT_EQ(ReadJpegIccProfile(JpegWith(shuffled)), profile) << order[0] << order[1] << order[2];
  }
}

TEST(JpegIccProfile, AnIncompleteOrInconsistentSetGivesNothing) {
  const Bytes profile = ProfileOfSize(3000);
  std::vector<Chunk> chunks = SplitInto(profile, 3);
  struct Case {
    const char* name;
    std::vector<Chunk> chunks;
  };
  // Each case breaks one rule of a chunk set, and any broken rule must give an empty profile.
  const std::vector<Case> cases = {
      {"one missing", {chunks[0], chunks[2]}},
      {"one repeated", {chunks[0], chunks[1], chunks[1]}},
      {"counts disagree", {chunks[0], chunks[1], {3, 4, chunks[2].data}}},
      {"sequence zero", {{0, 3, chunks[0].data}, chunks[1], chunks[2]}},
      {"sequence past count", {chunks[0], chunks[1], {4, 3, chunks[2].data}}},
      {"count zero", {{1, 0, profile}}},
  };
  for (const Case& c : cases) EXPECT_TRUE(ReadJpegIccProfile(JpegWith(c.chunks)).empty()) << c.name;
}

TEST(JpegIccProfile, TruncatedFilesAndLyingLengthsGiveNothing) {
  const Bytes profile = ProfileOfSize(2000);
  const Bytes whole = JpegWith(SplitInto(profile, 2));
  ASSERT_EQ(ReadJpegIccProfile(whole), profile);
  // Cut anywhere inside the second chunk's segment.
  const std::size_t second = 11 + App2(SplitInto(profile, 2)[0]).size();
  // second + 1 keeps only the 0xFF, second + 3 ends inside the length field, and the later cuts
  // fall inside the chunk data.
  for (std::size_t cut : {second + 1, second + 3, second + 20, second + 1000}) {
    EXPECT_TRUE(ReadJpegIccProfile(Bytes(whole.begin(), whole.begin() + cut)).empty()) << cut;
  }
  // A length field that claims more than the file holds, or less than its own two bytes.
  for (std::uint16_t length : {std::uint16_t(0xFFFF), std::uint16_t(1), std::uint16_t(0)}) {
    Bytes lying = whole;
    // Bytes second + 2 and second + 3 hold the segment's big-endian length.
    lying[second + 2] = std::uint8_t(length >> 8);
    lying[second + 3] = std::uint8_t(length);
    EXPECT_TRUE(ReadJpegIccProfile(lying).empty()) << length;
  }
  // A length shorter than the truth ends the chunk early and the walk goes on from inside
  // its data, without reading past the end.
  Bytes shorter = whole;
  // The true length is 1016 (0x03F8), so only the low byte changes, to 0xEE, with no borrow into
  // the high byte.
  shorter[second + 3] = std::uint8_t(shorter[second + 3] - 10);
  const Bytes read = ReadJpegIccProfile(shorter);
  EXPECT_NE(read, profile);
}

TEST(JpegIccProfile, SegmentsAfterTheFirstScanAndOtherAppSegmentsAreNotRead) {
  const Bytes profile = ProfileOfSize(500);
  Bytes afterScan = JpegWith({});
  Append(afterScan, App2({1, 1, profile}));
  EXPECT_TRUE(ReadJpegIccProfile(afterScan).empty());
  Bytes notIcc = JpegWith({});
  Bytes app2 = App2({1, 1, profile});
  // Index 4 is the first identifier byte, after the marker and the two length bytes.
  app2[4] = 'X';  // "XCC_PROFILE"
  // Inserted right after SOI, so this segment comes before the scan but carries the wrong
  // identifier.
  notIcc.insert(notIcc.begin() + 2, app2.begin(), app2.end());
  EXPECT_TRUE(ReadJpegIccProfile(notIcc).empty());
  EXPECT_TRUE(ReadJpegIccProfile(Bytes{0x89, 'P', 'N', 'G'}).empty());
}

// ---- PNG ----

Bytes PngChunk(const std::string& type, const Bytes& data) {
  Bytes chunk;
  PutBig(chunk, data.size(), 4);
  Append(chunk, type);
  Append(chunk, data);
  // Big-endian length, type, data, then a zero CRC.
  PutBig(chunk, 0, 4);  // CRC: not checked when reading colours
  return chunk;
}

Bytes Compressed(const Bytes& data) {
  // compressBound gives a buffer large enough for any result, and the resize trims it to what
  // compress2 wrote, at level 9.
  Bytes out(compressBound(uLong(data.size())));
  uLongf size = uLongf(out.size());
  compress2(out.data(), &size, data.data(), uLong(data.size()), 9);
  out.resize(size);
  return out;
}

Bytes Iccp(const Bytes& profile) {
  Bytes data;
  // The 11 bytes are the ten-character name and its NUL terminator, so the method byte lands at
  // index 11.
  Append(data, std::string("My profile", 11));
  data.push_back(0);  // method
  Append(data, Compressed(profile));
  return data;
}

Bytes PngWith(int colourType, const std::vector<Bytes>& chunks) {
  Bytes file{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // A 1 by 1 image with bit depth 8 and the given colour type, followed by zero compression,
  // filter and interlace bytes; the test chunks go between IHDR and IDAT.
  Append(file, PngChunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, std::uint8_t(colourType), 0, 0, 0}));
  for (const Bytes& chunk : chunks) Append(file, chunk);
  Append(file, PngChunk("IDAT", {}));
  Append(file, PngChunk("IEND", {}));
  return file;
}

Bytes BigEndianWords(const std::vector<std::uint32_t>& values) {
  Bytes out;
  for (std::uint32_t v : values) PutBig(out, v, 4);
  return out;
}

const std::vector<std::uint32_t> kSrgbChromaticities = {31270, 32900, 64000, 33000,
                                                        30000, 60000, 15000, 6000};

TEST(PngColourChunks, EachChunkIsRead) {
  const Bytes profile = testing::ColordProfile("AdobeRGB1998");
  ASSERT_FALSE(profile.empty());
  const PngColourChunks found = ReadPngColourChunks(
      PngWith(2, {PngChunk("iCCP", Iccp(profile)), PngChunk("gAMA", BigEndianWords({45455})),
                  PngChunk("cHRM", BigEndianWords(kSrgbChromaticities)), PngChunk("sRGB", {0})}));
  EXPECT_EQ(found.iccProfile, profile);
  EXPECT_TRUE(found.srgb);
  EXPECT_EQ(found.gamma, 45455u);
  ASSERT_TRUE(found.chromaticities);
  EXPECT_EQ(std::vector<std::uint32_t>(found.chromaticities->begin(), found.chromaticities->end()),
            kSrgbChromaticities);
  EXPECT_FALSE(found.grey);
  // PNG colour types 0 and 4 are greyscale, and type 3 (palette) is not.
  EXPECT_TRUE(ReadPngColourChunks(PngWith(0, {})).grey);
  EXPECT_TRUE(ReadPngColourChunks(PngWith(4, {})).grey);
  EXPECT_FALSE(ReadPngColourChunks(PngWith(3, {})).grey);
}

TEST(PngColourChunks, BrokenOrMisplacedChunksGiveNothing) {
  const Bytes profile = testing::ColordProfile("AdobeRGB1998");
  Bytes cutStream = Iccp(profile);
  // Drops the last 8 bytes of the zlib stream, so inflating it cannot finish.
  cutStream.resize(cutStream.size() - 8);
  Bytes noName = Iccp(profile);
  // Removes the ten name characters, leaving the NUL first, so the name is empty.
  noName.erase(noName.begin(), noName.begin() + 10);
  Bytes badMethod = Iccp(profile);
  badMethod[11] = 1;
  Bytes afterData = PngWith(2, {});
  const Bytes late = PngChunk("iCCP", Iccp(profile));
  // IEND with no data is 12 bytes long, so end() - 12 places the iCCP chunk after IDAT.
  afterData.insert(afterData.end() - 12, late.begin(), late.end());
  struct Case {
    const char* name;
    Bytes file;
  };
  const std::vector<Case> cases = {
      {"cut zlib stream", PngWith(2, {PngChunk("iCCP", cutStream)})},
      {"no name", PngWith(2, {PngChunk("iCCP", noName)})},
      {"unknown method", PngWith(2, {PngChunk("iCCP", badMethod)})},
      {"after the image data", afterData},
  };
  for (const Case& c : cases) EXPECT_TRUE(ReadPngColourChunks(c.file).iccProfile.empty()) << c.name;

  // A length running past the end stops the walk.
  Bytes lying = PngWith(2, {PngChunk("gAMA", BigEndianWords({45455}))});
  // Offset 33 is the 8-byte signature plus the 25-byte IHDR chunk: the first byte of gAMA's
  // length, which now claims far more than the file holds.
  lying[33] = 0x7F;
  EXPECT_FALSE(ReadPngColourChunks(lying).gamma);
  // A gamma of zero counts as absent.
  EXPECT_FALSE(ReadPngColourChunks(PngWith(2, {PngChunk("gAMA", BigEndianWords({0}))})).gamma);
}

TEST(PngFileColour, IccpWinsThenSrgbThenGammaAndChromaticities) {
  const Bytes adobe = testing::ColordProfile("AdobeRGB1998");
  const Bytes gamma = PngChunk("gAMA", BigEndianWords({100000}));
  const Bytes chrm = PngChunk("cHRM", BigEndianWords(kSrgbChromaticities));
  const SharedColourDescription tagged = PngFileColour(
      PngWith(2, {PngChunk("iCCP", Iccp(adobe)), PngChunk("sRGB", {0}), gamma, chrm}));
  ASSERT_TRUE(tagged);
  EXPECT_EQ(tagged->iccProfile, adobe);
  // sRGB without iCCP gives no description at all, even with gAMA and cHRM present.
  EXPECT_FALSE(PngFileColour(PngWith(2, {PngChunk("sRGB", {0}), gamma, chrm})));
  EXPECT_FALSE(PngFileColour(PngWith(2, {gamma})));  // colour without primaries: assumed sRGB

  // gAMA with cHRM on a colour image yields a built RGB profile; on a grey image (type 0) gAMA
  // alone yields a GRAY one.
  const SharedColourDescription linear = PngFileColour(PngWith(2, {gamma, chrm}));
  ASSERT_TRUE(linear);
  EXPECT_EQ(IccColourSpace(linear->iccProfile), "RGB ");
  const SharedColourDescription grey = PngFileColour(PngWith(0, {gamma}));
  ASSERT_TRUE(grey);
  EXPECT_EQ(IccColourSpace(grey->iccProfile), "GRAY");
}

// ---- TIFF ----

// A TIFF holding one IFD with a width tag and the profile tag; the profile after the IFD.
Bytes TiffWith(const Bytes& profile, bool little, bool big, std::uint16_t type = 7) {
  const auto put = [little](Bytes& out, std::uint64_t value, int size) {
    // A single writer for both byte orders, so the IFD layout code below is shared.
    little ? PutLittle(out, value, size) : PutBig(out, value, size);
  };
  const int word = big ? 8 : 4;
  Bytes file;
  Append(file, std::string(little ? "II" : "MM"));
  put(file, big ? 43 : 42, 2);
  // The BigTIFF header adds an offset size of 8 and a reserved zero after the 43.
  if (big) put(file, 8, 2), put(file, 0, 2);
  // The first IFD starts right after the header: offset 8 in classic TIFF, 16 in BigTIFF.
  const std::uint64_t ifd = file.size() + word;
  put(file, ifd, word);
  // The entry count is 2 bytes in classic TIFF and 8 in BigTIFF.
  put(file, 2, big ? 8 : 2);
  const std::uint64_t entries = ifd + (big ? 8 : 2);
  // Profile data follows the count, two entries of 12 or 20 bytes and the next-IFD word; in
  // little-endian classic TIFF that is 8 + 2 + 24 + 4 = 38.
  const std::uint64_t data = entries + 2 * (big ? 20 : 12) + word;
  put(file, 256, 2), put(file, 3, 2), put(file, 1, word), put(file, 1, word);
  // Tag 34675 with type 7 by default; the count is the profile's length in bytes.
  put(file, 34675, 2), put(file, type, 2), put(file, profile.size(), word);
  // A value that fits in one word is stored inline, zero-padded; {1, 2, 3} in classic TIFF becomes
  // 1, 2, 3, 0.
  if (profile.size() <= std::size_t(word)) {
    Bytes value = profile;
    value.resize(std::size_t(word));
    Append(file, value);
  } else {
    put(file, data, word);
  }
  put(file, 0, word);  // no next IFD
  Append(file, profile);
  return file;
}

TEST(TiffIccProfile, ReadFromClassicAndBigTiffInEitherByteOrder) {
  const Bytes profile = testing::ColordProfile("ProPhotoRGB");
  ASSERT_FALSE(profile.empty());
  for (bool little : {true, false}) {
    for (bool big : {false, true}) {
      EXPECT_EQ(ReadTiffIccProfile(TiffWith(profile, little, big)), profile) << little << big;
      // Exercises the inline-value path in every layout.
      EXPECT_EQ(ReadTiffIccProfile(TiffWith({1, 2, 3}, little, big)), (Bytes{1, 2, 3}))
          << little << big;
    }
  }
}

TEST(TiffIccProfile, OffsetsOutsideTheFileAndWrongTypesGiveNothing) {
  const Bytes profile = testing::ColordProfile("ProPhotoRGB");
  const Bytes whole = TiffWith(profile, true, false);
  // One byte short, so the profile's range runs past the end.
  EXPECT_TRUE(ReadTiffIccProfile(Bytes(whole.begin(), whole.end() - 1)).empty());
  EXPECT_TRUE(ReadTiffIccProfile(TiffWith(profile, true, false, 3)).empty());
  Bytes farIfd = whole;
  // Byte 4 is the low byte of the little-endian first-IFD offset, which changes from 8 to 240.
  farIfd[4] = 0xF0;
  EXPECT_TRUE(ReadTiffIccProfile(farIfd).empty());
  Bytes manyEntries = whole;
  // Bytes 8 and 9 hold the entry count, now 65535, far more entries than the file holds.
  manyEntries[8] = 0xFF, manyEntries[9] = 0xFF;
  Bytes noProfile = whole;
  // Entries start at 10 and are 12 bytes each, so the second tag starts at 22, where its low byte
  // 0x73 is cleared.
  noProfile[22] = 0;  // the tag becomes 0x8700
  EXPECT_TRUE(ReadTiffIccProfile(noProfile).empty());
  EXPECT_EQ(ReadTiffIccProfile(manyEntries), profile);  // found before the count runs out
}

}  // namespace
}  // namespace vexlor
