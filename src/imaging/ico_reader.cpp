#include "imaging/ico_reader.h"

#include <cstring>
#include <new>
#include <vector>

#include "imaging/decoders/bmp_dib.h"
#include "imaging/decoders/decoder_chain.h"
#include "imaging/decoders/ico_format.h"
#include "imaging/tallest_icon_entry.h"
#include "platform/file_io.h"

namespace vexlor {

namespace {

using bmp::ReadLe16;
using bmp::ReadLe32;

// An entry's size and offset, read as signed numbers. The count accepts any entry that is
// not empty and does not end past the end of the file.
bool EntryIsCountable(ByteSpan file, const ico::DirectoryEntry& e) {
  return e.size > 0 && std::int64_t(e.offset) + std::int64_t(e.size) <= std::int64_t(file.size());
}

// A number from the entry's information header, or 0 where the entry is too short for it.
std::uint32_t HeaderField32(ByteSpan dib, std::size_t at) {
  return at + 4 <= dib.size() ? ReadLe32(dib.data() + at) : 0;
}
unsigned HeaderField16(ByteSpan dib, std::size_t at) {
  return at + 2 <= dib.size() ? ReadLe16(dib.data() + at) : 0;
}

void WriteLe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p[2] = std::uint8_t(v >> 16);
  p[3] = std::uint8_t(v >> 24);
}

// 14 + header size + 4 x colour-table entries + bit-field masks, as a BMP file header says.
std::uint32_t PixelDataOffset(ByteSpan dib) {
  const std::uint32_t header_size = HeaderField32(dib, 0);
  const unsigned bits = HeaderField16(dib, 14);
  const std::uint32_t compression = HeaderField32(dib, 16);
  std::uint64_t colours = HeaderField32(dib, 32);
  if (colours == 0) colours = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
  const bool masks = header_size == bmp::kInfoHeaderSize && compression == bmp::kBitFields &&
                     (bits == 16 || bits == 32);
  return std::uint32_t(bmp::kFileHeaderSize + std::uint64_t(header_size) + 4 * colours +
                       (masks ? 12 : 0));
}

// The entry's data behind a 14-byte BMP file header. A header height of exactly twice the
// width counts the AND mask too and is halved, so that only the colour bitmap is decoded.
std::vector<std::uint8_t> WrapAsBmpFile(ByteSpan dib) {
  std::vector<std::uint8_t> file(bmp::kFileHeaderSize + dib.size());
  std::uint8_t* header = file.data();
  header[0] = 'B';
  header[1] = 'M';
  WriteLe32(header + 2, std::uint32_t(file.size()));
  WriteLe32(header + 6, 0);
  WriteLe32(header + 10, PixelDataOffset(dib));
  std::memcpy(file.data() + bmp::kFileHeaderSize, dib.data(), dib.size());

  const std::int64_t width = std::int32_t(HeaderField32(dib, 4));
  const std::int64_t height = std::int32_t(HeaderField32(dib, 8));
  if (dib.size() >= 12 && height == 2 * width) {
    WriteLe32(file.data() + bmp::kFileHeaderSize + 8, std::uint32_t(std::int32_t(height / 2)));
  }
  return file;
}

// Reads a file whole only when it starts like an icon file.
std::optional<std::vector<std::uint8_t>> ReadIcoFile(const std::string& path) {
  const auto header = ReadFilePrefix(path, ico::kHeaderSize);
  if (!header || ico::HeaderEntryCount(*header) == 0) return std::nullopt;
  return ReadWholeFile(path);
}

}  // namespace

int CountIcoEntriesIn(ByteSpan file) {
  const int count = ico::HeaderEntryCount(file);
  if (count == 0 || !ico::DirectoryFits(file, count)) return 0;
  for (int i = 0; i < count; ++i) {
    if (!EntryIsCountable(file, ico::ReadDirectoryEntry(file, i))) return 0;
  }
  return count;
}

std::optional<Image> DecodeIcoEntryFrom(ByteSpan file, int index) {
  const int count = ico::HeaderEntryCount(file);
  if (index < 0 || index >= count || !ico::DirectoryFits(file, index + 1)) return std::nullopt;
  const ico::DirectoryEntry entry = ico::ReadDirectoryEntry(file, index);
  if (!ico::EntryFits(file, entry)) return std::nullopt;
  try {
    const std::vector<std::uint8_t> bmp_file =
        WrapAsBmpFile(file.subspan(std::size_t(entry.offset), std::size_t(entry.size)));
    return DecodeImageMemory(bmp_file);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

namespace {

// The height the wrapped entry decodes to, read from its header as the BMP decoder reads it
// (halved where WrapAsBmpFile halves it). The 12-byte core header keeps its height where
// WrapAsBmpFile writes, so only a decode tells.
EntryHeight IcoEntryHeight(ByteSpan file, int index) {
  const ico::DirectoryEntry entry = ico::ReadDirectoryEntry(file, index);
  if (!ico::EntryFits(file, entry)) return WillNotDecode{};
  const ByteSpan dib = file.subspan(std::size_t(entry.offset), std::size_t(entry.size));
  const std::optional<bmp::DibHeader> header = bmp::ReadDibHeader(dib);
  if (!header) return WillNotDecode{};
  if (header->headerSize == bmp::kCoreHeaderSize) return HeightUnknown{};
  bmp::DibOptions options;
  options.pixelOffset = std::int64_t(PixelDataOffset(dib)) - std::int64_t(bmp::kFileHeaderSize);
  if (header->height == 2 * header->width) options.height = std::int32_t(header->height / 2);
  const std::optional<bmp::DibLayout> layout = bmp::ReadDibLayout(dib, options);
  if (!layout) return WillNotDecode{};
  return DeclaredHeight{layout->height};
}

}  // namespace

std::optional<Image> DecodeTallestIcoEntry(ByteSpan file) {
  const int count = CountIcoEntriesIn(file);
  return DecodeTallestEntry(
      count, [file](int i) { return IcoEntryHeight(file, i); },
      [file](int i) { return DecodeIcoEntryFrom(file, i); });
}

int CountIcoEntries(const std::string& path) {
  const auto file = ReadIcoFile(path);
  return file ? CountIcoEntriesIn(*file) : 0;
}

std::optional<Image> DecodeIcoEntry(const std::string& path, int index) {
  const auto file = ReadIcoFile(path);
  if (!file) return std::nullopt;
  return DecodeIcoEntryFrom(*file, index);
}

}  // namespace vexlor
