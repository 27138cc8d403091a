#include "imaging/icns_reader.h"

#include <algorithm>
#include <new>

#include "imaging/decoders/decoder_chain.h"
#include "imaging/tallest_icon_entry.h"
#include "platform/file_io.h"

namespace vexlor {

namespace {

constexpr std::uint32_t kIcnsMagic = 0x69636E73;  // "icns"
constexpr std::size_t kHeaderBytes = 8;
constexpr std::size_t kPrefixBytes = 4;  // before the planes of "it32"
constexpr Pixel kOpaqueWhite = 0xFFFFFFFFu;
// Far beyond any icon's planes; keeps a hostile run list from asking for gigabytes.
constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t(1) << 30;

std::uint32_t ReadBigEndian32(ByteSpan data, std::size_t offset) {
  return (std::uint32_t(data[offset]) << 24) | (std::uint32_t(data[offset + 1]) << 16) |
         (std::uint32_t(data[offset + 2]) << 8) | std::uint32_t(data[offset + 3]);
}

const IcnsElementType* FindElementType(ByteSpan type) {
  const std::string_view name(reinterpret_cast<const char*>(type.data()), 4);
  for (const IcnsElementType& known : IcnsElementTypes)
    if (known.type == name) return &known;
  return nullptr;
}

struct IcnsElement {
  const IcnsElementType* type;  // null for a type the reader does not know
  std::size_t offset;           // of the element header
  std::int64_t length;          // header included, at least 8
};

bool HasIcnsMagic(ByteSpan file) {
  return file.size() >= kHeaderBytes && ReadBigEndian32(file, 0) == kIcnsMagic;
}

// Calls `visit` for each element header in file order until it returns false. The walk ends at
// the total length or the end of the data, whichever comes first, and at an element length
// below 8, which would not move it forward.
template <typename Visit>
void ForEachElement(ByteSpan file, Visit&& visit) {
  const std::int64_t total = std::int32_t(ReadBigEndian32(file, 4));
  const std::int64_t size = std::int64_t(file.size());
  const std::int64_t end = std::min(total, size);
  std::int64_t pos = kHeaderBytes;
  while (pos < end && size - pos >= std::int64_t(kHeaderBytes)) {
    const std::int64_t length = std::int32_t(ReadBigEndian32(file, std::size_t(pos) + 4));
    if (length < std::int64_t(kHeaderBytes)) return;
    const IcnsElement element{FindElementType(file.subspan(std::size_t(pos), 4)), std::size_t(pos),
                              length};
    if (!visit(element)) return;
    pos += length;
  }
}

// The element's data after `skip` bytes, or none when the element reaches past the end of the
// file or is too short for the skip.
std::optional<ByteSpan> ElementData(ByteSpan file, const IcnsElement& element, std::size_t skip) {
  const std::int64_t size = element.length - std::int64_t(kHeaderBytes + skip);
  if (size < 0) return std::nullopt;
  const std::int64_t start = std::int64_t(element.offset + kHeaderBytes + skip);
  if (start + size > std::int64_t(file.size())) return std::nullopt;
  return file.subspan(std::size_t(start), std::size_t(size));
}

// Sets the alpha of every pixel from the first mask element whose side is the image's height.
// A mask that reaches past the end of the file or holds too few values is not applied.
void ApplyMask(ByteSpan file, Image& image) {
  const int side = image.Height();
  const std::size_t needed = std::size_t(side) * std::size_t(side);
  ForEachElement(file, [&](const IcnsElement& element) {
    if (!element.type || element.type->kind != IcnsElementKind::Mask) return true;
    if (element.type->side != side) return true;
    const auto mask = ElementData(file, element, 0);
    if (mask && mask->size() >= needed) {
      Pixel* pixels = image.Pixels();
      for (std::size_t n = 0; n < needed; ++n)
        pixels[n] = (pixels[n] & 0x00FFFFFFu) | (Pixel((*mask)[n]) << 24);
    }
    return false;
  });
}

// An opaque white square of the element's side, painted from the planes when they are raw
// (exactly 3 x side x side bytes) or unpack to at least that many bytes.
std::optional<Image> DecodePlanes(ByteSpan file, ByteSpan data, int side) {
  auto image = Image::Create(side, side, 32, kOpaqueWhite);
  if (!image) return std::nullopt;
  const std::size_t area = std::size_t(side) * std::size_t(side);
  std::optional<std::vector<std::uint8_t>> unpacked;
  ByteSpan planes = data;
  if (data.size() != 3 * area) {
    unpacked = UnpackBits(data);
    planes = unpacked ? ByteSpan(*unpacked) : ByteSpan();
  }
  if (planes.size() >= 3 * area) {
    Pixel* pixels = image->Pixels();
    for (std::size_t n = 0; n < area; ++n)
      pixels[n] = MakePixel(planes[n], planes[area + n], planes[2 * area + n]);
  }
  ApplyMask(file, *image);
  return image;
}

std::size_t PlanesSkip(const IcnsElementType& type) {
  return type.data == IcnsElementData::PlanesAfterPrefix ? kPrefixBytes : 0;
}

std::optional<Image> DecodeElement(ByteSpan file, const IcnsElement& element) {
  const IcnsElementType& type = *element.type;
  const auto data = ElementData(file, element, PlanesSkip(type));
  if (!data) return std::nullopt;
  if (type.data == IcnsElementData::Compressed) return DecodeImageMemory(*data);
  return DecodePlanes(file, *data, type.side);
}

// Reads a file whole only when it starts like an icon file: the pipeline asks about every file
// that no decoder took, however large.
std::optional<std::vector<std::uint8_t>> ReadIcnsFile(const std::string& path) {
  const auto header = ReadFilePrefix(path, kHeaderBytes);
  if (!header || !HasIcnsMagic(*header)) return std::nullopt;
  return ReadWholeFile(path);
}

}  // namespace

bool StartsLikeIcns(ByteSpan file) { return HasIcnsMagic(file); }

int CountIcnsImagesIn(ByteSpan file) {
  if (!HasIcnsMagic(file)) return 0;
  int count = 0;
  ForEachElement(file, [&count](const IcnsElement& element) {
    if (element.type && element.type->kind == IcnsElementKind::Image) ++count;
    return true;
  });
  return count;
}

int CountIcnsImages(const std::string& path) {
  const auto file = ReadIcnsFile(path);
  return file ? CountIcnsImagesIn(*file) : 0;
}

std::optional<Image> DecodeIcnsImageFrom(ByteSpan file, int index) {
  if (!HasIcnsMagic(file) || index < 0) return std::nullopt;
  std::optional<Image> image;
  int seen = 0;
  ForEachElement(file, [&](const IcnsElement& element) {
    if (!element.type || element.type->kind != IcnsElementKind::Image) return true;
    if (seen++ < index) return true;
    image = DecodeElement(file, element);
    return false;
  });
  return image;
}

namespace {

// The image elements of known type, in file order.
std::vector<IcnsElement> ImageElements(ByteSpan file) {
  std::vector<IcnsElement> elements;
  if (!HasIcnsMagic(file)) return elements;
  ForEachElement(file, [&elements](const IcnsElement& element) {
    if (element.type && element.type->kind == IcnsElementKind::Image) elements.push_back(element);
    return true;
  });
  return elements;
}

// Plane elements are as tall as their type says; a compressed payload as its headers say.
EntryHeight ElementHeight(ByteSpan file, const IcnsElement& element) {
  if (element.type->data != IcnsElementData::Compressed) {
    return ElementData(file, element, PlanesSkip(*element.type))
               ? EntryHeight(DeclaredHeight{element.type->side})
               : EntryHeight(WillNotDecode{});
  }
  const auto data = ElementData(file, element, 0);
  return data ? PayloadHeight(*data) : EntryHeight(WillNotDecode{});
}

}  // namespace

std::optional<Image> DecodeTallestIcnsImage(ByteSpan file) {
  const std::vector<IcnsElement> elements = ImageElements(file);
  return DecodeTallestEntry(
      int(elements.size()), [&](int i) { return ElementHeight(file, elements[std::size_t(i)]); },
      [&](int i) { return DecodeElement(file, elements[std::size_t(i)]); });
}

std::optional<ByteSpan> TallestIcnsPayload(ByteSpan file) {
  const std::vector<IcnsElement> elements = ImageElements(file);
  const std::optional<int> first = FirstTallestCandidate(
      int(elements.size()), [&](int i) { return ElementHeight(file, elements[std::size_t(i)]); });
  if (!first) return std::nullopt;
  const IcnsElement& element = elements[std::size_t(*first)];
  if (element.type->data != IcnsElementData::Compressed) return std::nullopt;
  return ElementData(file, element, 0);
}

std::optional<Image> DecodeIcnsImage(const std::string& path, int index) {
  const auto file = ReadIcnsFile(path);
  if (!file) return std::nullopt;
  return DecodeIcnsImageFrom(*file, index);
}

std::optional<std::vector<std::uint8_t>> UnpackBits(ByteSpan data) {
  // First pass: the output length, checking that every run lies inside the input.
  std::uint64_t total = 0;
  for (std::size_t pos = 0; pos < data.size();) {
    const int control = std::int8_t(data[pos++]);
    if (control >= 0) {
      if (std::size_t(control) + 1 > data.size() - pos) return std::nullopt;
      total += std::uint64_t(control) + 1;
      pos += std::size_t(control) + 1;
    } else if (control != -128) {
      if (pos >= data.size()) return std::nullopt;
      total += std::uint64_t(1 - control);
      ++pos;
    }
  }
  if (total == 0 || total > kMaxUnpackedBytes) return std::nullopt;

  std::vector<std::uint8_t> out;
  try {
    out.resize(std::size_t(total));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  std::uint8_t* dst = out.data();
  for (std::size_t pos = 0; pos < data.size();) {
    const int control = std::int8_t(data[pos++]);
    if (control >= 0) {
      dst = std::copy_n(data.data() + pos, control + 1, dst);
      pos += std::size_t(control) + 1;
    } else if (control != -128) {
      dst = std::fill_n(dst, 1 - control, data[pos++]);
    }
  }
  return out;
}

}  // namespace vexlor
