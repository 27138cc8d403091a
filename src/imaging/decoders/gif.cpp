// GIF through giflib, read record by record from memory. Every frame keeps its rectangle of
// indices; the frames are composited on demand (gif_frames.h), frame 0 at decode.

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "imaging/decoders/decoders.h"
#include "imaging/decoders/gif_frames.h"

namespace vexlor {

namespace {

using gif::Disposal;
using gif::Frame;
using gif::Frames;
using gif::Palette;

// The index data, palettes and frame records of one file may take at most this many bytes.
constexpr std::uint64_t kMaxFrameDataBytes = std::uint64_t(1) << 30;

// Frames up to this many pixels get their index buffer at once.
constexpr std::size_t kEagerIndexBytes = std::size_t(1) << 22;

struct MemorySource {
  ByteSpan data;
  std::size_t position = 0;
};

int ReadFromMemory(GifFileType* file, GifByteType* buffer, int length) {
  auto* source = static_cast<MemorySource*>(file->UserData);
  const std::size_t count =
      std::min(std::size_t(std::max(length, 0)), source->data.size() - source->position);
  if (count == 0) return 0;
  std::memcpy(buffer, source->data.data() + source->position, count);
  source->position += count;
  return int(count);
}

struct GifCloser {
  void operator()(GifFileType* file) const { DGifCloseFile(file, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// A palette of 256 entries, so that any index can be looked up; entries the file does not
// define are opaque black. Without any colour map, a grey ramp.
Palette MakePalette(const ColorMapObject* map) {
  Palette palette;
  palette.fill(MakePixel(0, 0, 0));
  if (!map) {
    for (unsigned i = 0; i < palette.size(); ++i) palette[i] = MakePixel(i, i, i);
    return palette;
  }
  const int count = std::clamp(map->ColorCount, 0, int(palette.size()));
  for (int i = 0; i < count; ++i) {
    const GifColorType& c = map->Colors[i];
    palette[std::size_t(i)] = MakePixel(c.Red, c.Green, c.Blue);
  }
  return palette;
}

// The graphics control extension that applies to the next image.
struct Control {
  Disposal disposal = Disposal::Keep;
  int delayMs = 0;
  int transparentIndex = -1;
};

Disposal ToDisposal(int mode) {
  if (mode == DISPOSE_BACKGROUND) return Disposal::RestoreBackground;
  if (mode == DISPOSE_PREVIOUS) return Disposal::RestorePrevious;
  return Disposal::Keep;  // unspecified, "do not dispose" and the undefined values
}

// Reads one extension, keeping what a graphics control block says; false on a read error.
bool ReadExtension(GifFileType* file, Control& control) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(file, &code, &block) == GIF_ERROR) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
    const int flags = block[1];
    control.disposal = ToDisposal((flags >> 2) & 0x07);
    control.delayMs = (block[2] | (block[3] << 8)) * 10;
    control.transparentIndex = (flags & 0x01) ? block[4] : -1;
  }
  while (block) {
    if (DGifGetExtensionNext(file, &block) == GIF_ERROR) return false;
  }
  return true;
}

// Rows of an interlaced image arrive in four passes; this gives the row the n-th decoded
// line belongs to.
std::vector<int> InterlacedRowOrder(int height) {
  constexpr int kStart[] = {0, 4, 2, 1};
  constexpr int kStep[] = {8, 8, 4, 2};
  std::vector<int> rows;
  rows.reserve(std::size_t(height));
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  return rows;
}

// Decodes the image data after a descriptor into row-ordered indices; false when the data
// is cut short or broken.
bool ReadIndices(GifFileType* file, int width, int height, bool interlaced,
                 std::vector<std::uint8_t>& indices) {
  if (width == 0 || height == 0) {
    // Nothing to decode, but the (normally empty) data blocks still follow.
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(file, &codeSize, &block) == GIF_ERROR) return false;
    while (block) {
      if (DGifGetCodeNext(file, &block) == GIF_ERROR) return false;
    }
    return true;
  }
  // A large rectangle grows with the data actually decoded, so that one over a few bytes of a
  // cut-off file costs little.
  const std::size_t rowBytes = std::size_t(width);
  const std::size_t total = rowBytes * std::size_t(height);
  indices.reserve(std::min(total, kEagerIndexBytes));
  for (int line = 0; line < height; ++line) {
    indices.resize(indices.size() + rowBytes);
    if (DGifGetLine(file, indices.data() + indices.size() - rowBytes, width) == GIF_ERROR)
      return false;
  }
  indices.shrink_to_fit();
  if (interlaced) {
    std::vector<std::uint8_t> ordered(indices.size());
    const std::vector<int> rows = InterlacedRowOrder(height);
    for (int line = 0; line < height; ++line)
      std::memcpy(ordered.data() + std::size_t(rows[std::size_t(line)]) * rowBytes,
                  indices.data() + std::size_t(line) * rowBytes, rowBytes);
    indices.swap(ordered);
  }
  return true;
}

enum class FrameResult { Read, Stop, Reject };

// Reads one image: its descriptor, colour map and data.
FrameResult ReadFrame(GifFileType* file, const Control& control, std::uint64_t& budget,
                      Frames& frames) {
  if (DGifGetImageDesc(file) == GIF_ERROR) return FrameResult::Stop;
  const GifImageDesc& desc = file->Image;
  if (desc.Left < 0 || desc.Top < 0 || desc.Width < 0 || desc.Height < 0)
    return FrameResult::Stop;
  const std::uint64_t cost = std::uint64_t(desc.Width) * std::uint64_t(desc.Height) +
                             sizeof(Frame) + (desc.ColorMap ? sizeof(Palette) : 0);
  if (cost > budget) return FrameResult::Reject;
  budget -= cost;

  Frame frame;
  frame.rect = gif::Rect{desc.Left, desc.Top, desc.Width, desc.Height};
  frame.transparentIndex = control.transparentIndex;
  frame.disposal = control.disposal;
  frame.delayMs = control.delayMs;
  if (desc.ColorMap || file->SColorMap == nullptr) {
    Palette palette = MakePalette(desc.ColorMap);
    if (frames.palettes.empty() || frames.palettes.back() != palette)
      frames.palettes.push_back(palette);
    frame.palette = std::uint32_t(frames.palettes.size() - 1);
  }  // else the global palette, which is palettes[0]
  if (!ReadIndices(file, desc.Width, desc.Height, desc.Interlace, frame.indices))
    return FrameResult::Stop;
  frames.frames.push_back(std::move(frame));
  return FrameResult::Read;
}

// Every frame that decoded fully, up to the trailer or the first damage; none when no frame
// did or the file would take too much memory.
std::optional<Frames> ReadFrames(GifFileType* file) {
  Frames frames;
  if (file->SColorMap) frames.palettes.push_back(MakePalette(file->SColorMap));
  std::uint64_t budget = kMaxFrameDataBytes;
  Control control;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(file, &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(file, control)) break;
      continue;
    }
    const FrameResult result = ReadFrame(file, control, budget, frames);
    if (result == FrameResult::Reject) return std::nullopt;
    if (result == FrameResult::Stop) break;
    control = Control{};
  }
  if (frames.frames.empty()) return std::nullopt;
  return frames;
}

bool RecognisesGif(ByteSpan data) {
  return data.size() >= 6 && std::memcmp(data.data(), "GIF8", 4) == 0 &&
         (data[4] == '7' || data[4] == '9') && data[5] == 'a';
}

std::optional<Image> DecodeGif(ByteSpan data) {
  try {
    MemorySource source{data};
    int error = 0;
    GifFile file(DGifOpen(&source, ReadFromMemory, &error));
    if (!file) return std::nullopt;
    const int screenWidth = file->SWidth;
    const int screenHeight = file->SHeight;
    auto frames = ReadFrames(file.get());
    file.reset();
    if (!frames) return std::nullopt;

    auto shared = std::make_shared<Frames>(std::move(*frames));
    shared->Finish(screenWidth, screenHeight);
    auto image = Image::CreateUninitialised(shared->canvasWidth, shared->canvasHeight, 32);
    if (!image) return std::nullopt;
    const bool transparent = shared->UsesTransparency();
    auto sequence = std::make_unique<gif::FrameSequence>(std::move(shared));
    if (!sequence->ComposeFrame(0, image->Pixels(), -1)) return std::nullopt;
    image->SetDepth(transparent ? 32 : 24);
    image->SetSourceDepth(8);
    if (sequence->FrameCount() > 1) image->SetFrames(std::move(sequence));
    return image;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// The canvas a decode makes: the logical screen, or the first frame's rectangle when that is
// wider or taller (Frames::Finish). Extensions before the first frame are skipped unread.
std::optional<std::pair<int, int>> GifDeclaredSize(ByteSpan data) {
  constexpr std::size_t kScreenEnd = 13;
  if (!RecognisesGif(data) || data.size() < kScreenEnd) return std::nullopt;
  const auto le16 = [&data](std::size_t at) { return int(data[at]) | (int(data[at + 1]) << 8); };
  const int screen_width = le16(6);
  const int screen_height = le16(8);
  std::size_t pos = kScreenEnd;
  if (data[10] & 0x80) pos += 3 * (std::size_t(2) << (data[10] & 7));  // global colour table
  while (pos < data.size() && data[pos] == 0x21) {  // extension: label, then sub-blocks
    pos += 2;
    while (pos < data.size() && data[pos] != 0) pos += std::size_t(data[pos]) + 1;
    ++pos;
  }
  if (pos + 9 > data.size() || data[pos] != 0x2C) return std::nullopt;
  const int frame_width = le16(pos + 5);
  const int frame_height = le16(pos + 7);
  const bool frame_larger = frame_width > screen_width || frame_height > screen_height;
  const int width = frame_larger ? frame_width : screen_width;
  const int height = frame_larger ? frame_height : screen_height;
  if (width == 0 || height == 0 || !IsAcceptableImageSize(width, height)) return std::nullopt;
  return std::make_pair(width, height);
}

}  // namespace

const ImageDecoder kGifDecoder{"gif", RecognisesGif, DecodeGif, nullptr, nullptr, GifDeclaredSize};

}  // namespace vexlor
