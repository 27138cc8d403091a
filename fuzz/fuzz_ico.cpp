// Icon files on arbitrary bytes: the system-icon stand-in, and our ICO reader for every index
// from -1 to one past the last entry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include "imaging/image.h"
#include "imaging/decoders/decoders.h"
#include "imaging/ico_reader.h"

using namespace vexlor;

namespace {

constexpr int kMaxIndices = 16;

std::int64_t Le(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return bytes == 4 ? std::int64_t(std::int32_t(v)) : std::int64_t(v);
}

// A run-length stream a few bytes long may rightly describe a huge black image; decoding one
// only measures memset, so entries whose bitmap header says so are skipped.
bool EntryDeclaresHugeImage(ByteSpan file, int index) {
  if (index < 0) return false;
  const std::size_t record = 6 + 16 * std::size_t(index);
  if (record + 16 > file.size()) return false;
  const std::int64_t offset = Le(file.data() + record + 12, 4);
  if (offset < 0 || std::uint64_t(offset) + 12 > file.size()) return false;
  const std::uint8_t* dib = file.data() + offset;
  const bool core = Le(dib, 4) == 12;
  const std::int64_t w = core ? Le(dib + 4, 2) : Le(dib + 4, 4);
  const std::int64_t h = core ? Le(dib + 6, 2) : Le(dib + 8, 4);
  return std::llabs(w) * std::llabs(h) > (std::int64_t(1) << 20);
}

}  // namespace

// Tiny inputs may declare huge images; a lower size limit keeps every input quick to check.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vexlor::LowerMaxImagePixels(std::uint64_t(1) << 22);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteSpan bytes(data, size);
  // The header's own count, so that files the count rejects still have their entries tried.
  const int header_count = size >= 6 ? data[4] | (data[5] << 8) : 0;
  const int count = CountIcoEntriesIn(bytes);
  if (count != 0 && count != header_count) __builtin_trap();

  bool huge = false;
  for (int i = 0; i < header_count && !huge; ++i) huge = EntryDeclaresHugeImage(bytes, i);
  if (!huge && kSystemIconDecoder.recognises(bytes)) {
    auto icon = kSystemIconDecoder.decode(bytes);
    if (icon && icon->HasDrawingSurface()) __builtin_trap();
  }
  for (int index = -1; index <= std::min(header_count, kMaxIndices); ++index) {
    if (!EntryDeclaresHugeImage(bytes, index)) DecodeIcoEntryFrom(bytes, index);
  }
  // The search for the tallest entry gives what keeping the tallest of every entry gives.
  if (huge || count > kMaxIndices) return 0;
  std::optional<Image> tallest;
  for (int index = 0; index < count; ++index) {
    std::optional<Image> image = DecodeIcoEntryFrom(bytes, index);
    if (image && image->Height() > (tallest ? tallest->Height() : 0)) tallest = std::move(image);
  }
  const std::optional<Image> found = DecodeTallestIcoEntry(bytes);
  if (found.has_value() != tallest.has_value()) __builtin_trap();
  if (found &&
      (found->Width() != tallest->Width() || found->Height() != tallest->Height() ||
       !std::equal(found->Pixels(), found->Pixels() + found->PixelCount(), tallest->Pixels()))) {
    __builtin_trap();
  }
  return 0;
}
