/*
 * Pulls colour information out of raw JPEG, PNG and TIFF bytes without decoding pixels. JPEG APP2
 * chunks are collected by a marker walk and joined in sequence order; PNG chunks before the image
 * data give the colour type, an inflated iCCP profile and the sRGB, gAMA and cHRM values; a TIFF's
 * first directory is searched for the ICC tag. Every read is checked against the end of the span.
 * A reader stops at the first structure it cannot follow, and a profile whose pieces fail their
 * checks comes back empty rather than partial.
 */
#include "imaging/colour/embedded_profiles.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vexlor {

namespace {

using Bytes = std::span<const std::uint8_t>;

// A profile larger than this is not one a viewer should build transforms from.
constexpr std::size_t kMaxProfileBytes = std::size_t(16) << 20;

// ICC, JPEG and PNG fields are stored most significant byte first, whatever the machine's byte
// order.
std::uint32_t BigEndian16(const std::uint8_t* p) { return std::uint32_t(p[0]) << 8 | p[1]; }
std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool StartsWith(Bytes data, std::string_view prefix) {
  return data.size() >= prefix.size() &&
         std::memcmp(data.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

// The header ends at byte 128, so every header field is read only from a span at least this long.
constexpr std::size_t kIccHeaderSize = 128;

bool IsWholeIccProfile(std::span<const std::uint8_t> profile) {
  if (profile.size() < kIccHeaderSize) return false;
  const std::size_t declared = BigEndian32(profile.data());
  // The first four bytes give the profile's declared size. Trailing bytes beyond it are allowed,
  // but a declared size larger than the data is not. Bytes 36..39 must hold the "acsp" signature.
  return declared >= kIccHeaderSize && declared <= profile.size() &&
         std::memcmp(profile.data() + 36, "acsp", 4) == 0;
}

std::string_view IccColourSpace(std::span<const std::uint8_t> profile) {
  if (profile.size() < kIccHeaderSize) return {};
  // Bytes 16..19 of the header; the view points into `profile`, so it is valid only while those
  // bytes live.
  return std::string_view(reinterpret_cast<const char*>(profile.data()) + 16, 4);
}

namespace {

// ----- JPEG -----

struct IccChunk {
  // Counts from 1, so 0 marks a broken chunk.
  unsigned sequence = 0;
  unsigned count = 0;
  // A view into the file's bytes, so chunks must not outlive the span they came from.
  Bytes data;
};

// The tag's terminating zero is part of the match, so the tag is 12 bytes long.
constexpr std::string_view kJpegIccTag{"ICC_PROFILE\0", 12};

std::optional<IccChunk> IccChunkOf(Bytes app2) {
  // The tag must be followed by two bytes, the chunk's sequence number and the total chunk count.
  if (!StartsWith(app2, kJpegIccTag) || app2.size() < kJpegIccTag.size() + 2) return std::nullopt;
  return IccChunk{app2[12], app2[13], app2.subspan(14)};
}

// The APP2 ICC chunks before the first scan; a segment that runs past the end ends the walk.
std::vector<IccChunk> JpegIccChunks(Bytes file) {
  std::vector<IccChunk> chunks;
  // A JPEG must open with FF D8; the walk begins right after it.
  if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) return chunks;
  std::size_t pos = 2;
  while (pos + 1 < file.size()) {
    if (file[pos] != 0xFF) return chunks;
    const std::uint8_t marker = file[pos + 1];
    pos += 2;
    if (marker == 0xFF) {  // a fill byte before the marker
      // Stepping back one byte lets the next pass read this FF as the start of the marker. For
      // example, FF FF E2 is read as FF E2.
      --pos;
      continue;
    }
    // Start of scan or end of image: no ICC segment is looked for past either.
    if (marker == 0xDA || marker == 0xD9) return chunks;
    // These markers carry no length field, so the walk goes straight on to the next marker.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (pos + 2 > file.size()) return chunks;
    const std::size_t length = BigEndian16(&file[pos]);
    // The length counts its own two bytes, so anything under 2 is broken, and the payload is
    // length - 2 bytes starting at pos + 2.
    if (length < 2 || pos + length > file.size()) return chunks;
    if (marker == 0xE2) {
      if (std::optional<IccChunk> chunk = IccChunkOf(file.subspan(pos + 2, length - 2))) {
        chunks.push_back(*chunk);
      }
    }
    pos += length;
  }
  return chunks;
}

}  // namespace

IccBytes ReadJpegIccProfile(std::span<const std::uint8_t> file) {
  const std::vector<IccChunk> chunks = JpegIccChunks(file);
  if (chunks.empty()) return {};
  const unsigned count = chunks.front().count;
  // All chunks must be present. With count 3, exactly three chunks are needed.
  if (count == 0 || chunks.size() != count) return {};
  std::vector<const IccChunk*> bySequence(count, nullptr);
  for (const IccChunk& chunk : chunks) {
    // Every chunk must agree on the count, and its sequence number must lie in 1..count.
    if (chunk.count != count || chunk.sequence == 0 || chunk.sequence > count) return {};
    const IccChunk*& slot = bySequence[chunk.sequence - 1];
    // A sequence number seen twice is refused. Since exactly count chunks fill count distinct
    // slots, every slot is filled and the join below never meets a null.
    if (slot != nullptr) return {};
    slot = &chunk;
  }
  IccBytes profile;
  for (const IccChunk* chunk : bySequence)
    profile.insert(profile.end(), chunk->data.begin(), chunk->data.end());
  return profile;
}

// ----- PNG -----

namespace {

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

// A zlib stream inflated whole; empty when it is broken or larger than a profile may be.
IccBytes Inflate(Bytes compressed) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return {};
  IccBytes out;
  stream.next_in = const_cast<Bytef*>(compressed.data());
  // avail_in is 32 bits wide, so the count is clamped to what it can hold.
  stream.avail_in = uInt(std::min<std::size_t>(compressed.size(), 0xFFFFFFFFu));
  int status = Z_OK;
  while (status == Z_OK) {
    if (out.size() >= kMaxProfileBytes) break;
    const std::size_t done = out.size();
    out.resize(std::min(kMaxProfileBytes, std::max<std::size_t>(done * 2, 4096)));
    stream.next_out = out.data() + done;
    stream.avail_out = uInt(out.size() - done);
    status = inflate(&stream, Z_NO_FLUSH);
    out.resize(out.size() - stream.avail_out);
    // No input left yet no stream end means the data is truncated; the loop stops and the status
    // check below returns empty.
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) return {};
  return out;
}

// iCCP: a name of 1..79 bytes, its terminating zero, method 0 (zlib), the compressed profile.
IccBytes IccpProfile(Bytes data) {
  const auto end = std::find(data.begin(), data.end(), std::uint8_t(0));
  const std::size_t name = std::size_t(end - data.begin());
  // After the name come its zero and a method byte that must be 0. For the name "ICC", data[3] is
  // the zero, data[4] the method, and the compressed data starts at 5.
  if (name == 0 || name > 79 || name + 2 > data.size() || data[name + 1] != 0) return {};
  return Inflate(data.subspan(name + 2));
}

}  // namespace

PngColourChunks ReadPngColourChunks(std::span<const std::uint8_t> file) {
  PngColourChunks found;
  if (!StartsWith(file, kPngSignature)) return found;
  std::size_t pos = kPngSignature.size();
  // Each chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC; eight bytes must
  // remain to read the first two.
  while (pos + 8 <= file.size()) {
    const std::size_t length = BigEndian32(&file[pos]);
    const std::string_view type(reinterpret_cast<const char*>(&file[pos + 4]), 4);
    if (type == "IDAT" || type == "IEND") break;
    // Compared as a remainder so that a huge length cannot overflow pos + 8 + length.
    if (length > file.size() - pos - 8) break;
    const Bytes data = file.subspan(pos + 8, length);
    if (type == "IHDR" && length >= 10) {
      // Byte 9 of IHDR is the colour type. Its value-2 bit marks colour, so types 0 and 4 have it
      // clear and count as grey.
      found.grey = (data[9] & 2) == 0;
    } else if (type == "iCCP" && found.iccProfile.empty()) {
      found.iccProfile = IccpProfile(data);
    } else if (type == "sRGB" && length == 1) {
      found.srgb = true;
    } else if (type == "gAMA" && length == 4 && BigEndian32(data.data()) != 0) {
      found.gamma = BigEndian32(data.data());
    } else if (type == "cHRM" && length == 32) {
      std::array<std::uint32_t, 8> values{};
      for (std::size_t i = 0; i < values.size(); ++i) values[i] = BigEndian32(&data[i * 4]);
      found.chromaticities = values;
    }
    // The CRC is stepped over without being checked. The check above keeps pos within the file.
    pos += 8 + length + 4;  // the chunk's CRC follows its data
  }
  return found;
}

// ----- TIFF -----

namespace {

constexpr std::uint32_t kIccProfileTag = 34675;

// Reads integers of the file's byte order, each only when it lies inside the file.
class TiffReader {
 public:
  // "II" means little-endian; anything else is read big-endian, and the caller has already
  // required "MM" in that case.
  explicit TiffReader(Bytes file) : file_(file), little_(StartsWith(file, "II")) {}

  std::optional<std::uint64_t> Unsigned(std::uint64_t offset, std::size_t size) const {
    // Bounds are checked by subtraction so that a huge offset cannot wrap around.
    if (offset > file_.size() || size > file_.size() - offset) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
      // Bytes are taken most significant first. For little-endian 2A 00, index 1 and then index 0
      // give 0x002A = 42.
      const std::uint8_t byte = file_[std::size_t(offset) + (little_ ? size - 1 - i : i)];
      value = value << 8 | byte;
    }
    return value;
  }
  Bytes Span(std::uint64_t offset, std::uint64_t size) const {
    // An out-of-range request gives an empty span, which callers turn into an empty profile.
    if (offset > file_.size() || size > file_.size() - offset) return {};
    return file_.subspan(std::size_t(offset), std::size_t(size));
  }

 private:
  Bytes file_;
  bool little_;
};

}  // namespace

IccBytes ReadTiffIccProfile(std::span<const std::uint8_t> file) {
  if (!StartsWith(file, "II") && !StartsWith(file, "MM")) return {};
  const TiffReader tiff(file);
  const std::optional<std::uint64_t> magic = tiff.Unsigned(2, 2);
  // 42 marks classic TIFF and 43 marks BigTIFF.
  if (!magic || (*magic != 42 && *magic != 43)) return {};
  const bool big = *magic == 43;
  // Classic: 2-byte entry count, 12-byte entries with 4-byte counts and values; BigTIFF: 8, 20, 8.
  const std::size_t word = big ? 8 : 4;
  // The first directory's offset sits at byte 4 in classic files and at byte 8 in BigTIFF.
  const std::optional<std::uint64_t> ifd = tiff.Unsigned(big ? 8 : 4, word);
  const std::optional<std::uint64_t> entries =
      ifd ? tiff.Unsigned(*ifd, big ? 8 : 2) : std::nullopt;
  if (!entries) return {};
  const std::uint64_t first = *ifd + (big ? 8 : 2);
  const std::uint64_t entrySize = big ? 20 : 12;
  // The walk also stops once an entry would start past the file's end, whatever the declared entry
  // count says.
  for (std::uint64_t i = 0; i < *entries && first + i * entrySize < file.size(); ++i) {
    const std::uint64_t entry = first + i * entrySize;
    const std::optional<std::uint64_t> tag = tiff.Unsigned(entry, 2);
    const std::optional<std::uint64_t> type = tiff.Unsigned(entry + 2, 2);
    const std::optional<std::uint64_t> count = tiff.Unsigned(entry + 4, word);
    if (!tag || !type || !count) return {};
    if (*tag != kIccProfileTag) continue;
    // UNDEFINED (7) or BYTE (1): the count is the size; small values sit in the entry itself.
    if ((*type != 7 && *type != 1) || *count > kMaxProfileBytes) return {};
    const std::uint64_t valueAt = entry + 4 + word;
    // A value no wider than one offset field is stored in the entry itself instead of at an
    // offset.
    if (*count <= word) {
      const Bytes inline_value = tiff.Span(valueAt, *count);
      return IccBytes(inline_value.begin(), inline_value.end());
    }
    const std::optional<std::uint64_t> offset = tiff.Unsigned(valueAt, word);
    // Only the first directory is searched; a missing or out-of-range offset gives an empty
    // profile.
    const Bytes value = offset ? tiff.Span(*offset, *count) : Bytes{};
    return IccBytes(value.begin(), value.end());
  }
  return {};
}

}  // namespace vexlor
