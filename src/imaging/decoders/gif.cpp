// GIF, its records read through giflib from memory. Opening a file indexes its frames without
// decoding them, apart from frame 0; the others are decoded from the file's bytes when
// playback composites them (gif_frames.h), so a long animation costs its file and a canvas.

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "imaging/decoders/decoders.h"
#include "imaging/decoders/gif.h"
#include "imaging/decoders/gif_frames.h"
#include "imaging/decoders/gif_stream.h"

namespace vexlor {

namespace {

using gif::Disposal;
using gif::Frame;
using gif::Frames;

// Decoded frames kept for playback may take this many bytes; the rest are decoded each time.
constexpr std::size_t kDecodedFrameBytes = std::size_t(32) << 20;

// The colours of a colour map; without one, a grey ramp.
gif::ColourTable MakeColourTable(const ColorMapObject* map) {
  gif::ColourTable table;
  if (!map) {
    for (unsigned i = 0; i < 256; ++i) table.push_back(MakePixel(i, i, i));
    return table;
  }
  const int count = std::clamp(map->ColorCount, 0, 256);
  for (int i = 0; i < count; ++i) {
    const GifColorType& c = map->Colors[i];
    table.push_back(MakePixel(c.Red, c.Green, c.Blue));
  }
  return table;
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

enum class FrameResult { Read, Stop, Reject };

// Reads one image: its descriptor and colour map, then passes over its data.
FrameResult ReadFrame(GifFileType* file, std::size_t offset, const Control& control,
                      const gif::Rect& screen, Frames& frames) {
  if (DGifGetImageDesc(file) == GIF_ERROR) return FrameResult::Stop;
  const GifImageDesc& desc = file->Image;
  if (desc.Left < 0 || desc.Top < 0 || desc.Width < 0 || desc.Height < 0) return FrameResult::Stop;
  // A frame larger than any image the program accepts is a hostile file.
  if (desc.Width > 0 && desc.Height > 0 && !IsAcceptableImageSize(desc.Width, desc.Height))
    return FrameResult::Reject;

  Frame frame;
  frame.rect = gif::Rect{desc.Left, desc.Top, desc.Width, desc.Height};
  frame.offset = offset;
  frame.interlaced = desc.Interlace;
  frame.transparentIndex = control.transparentIndex;
  frame.disposal = control.disposal;
  frame.delayMs = control.delayMs;
  if (desc.ColorMap || file->SColorMap == nullptr) {
    gif::ColourTable table = MakeColourTable(desc.ColorMap);
    if (frames.palettes.empty() || frames.palettes.back() != table)
      frames.palettes.push_back(std::move(table));
    frame.palette = std::uint32_t(frames.palettes.size() - 1);
  }  // else the global palette, which is palettes[0]
  // giflib keeps a record (and a copy of the colour map) of every image read, which for a file
  // of many tiny frames would cost far more than the file; only the current one is of use.
  GifFreeSavedImages(file);
  file->ImageCount = 0;
  if (!gif::SkipImageData(file)) return FrameResult::Stop;
  frames.frames.push_back(frame);
  if (frames.frames.size() == 1) {
    frames.SettleCanvas(screen.width, screen.height);
    if (!IsAcceptableImageSize(frames.canvasWidth, frames.canvasHeight)) return FrameResult::Reject;
  }
  return FrameResult::Read;
}

// Every frame whose data is complete, up to the trailer or the first damage; none when there
// is none or the file is hostile.
std::optional<Frames> ReadFrames(GifFileType* file, const gif::MemorySource& source) {
  Frames frames;
  frames.headerBytes = source.position;
  if (file->SColorMap) frames.palettes.push_back(MakeColourTable(file->SColorMap));
  const gif::Rect screen{0, 0, file->SWidth, file->SHeight};
  Control control;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(file, &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(file, control)) break;
      continue;
    }
    // The record type was the descriptor's first byte.
    const std::size_t offset = source.position - 1;
    const FrameResult result = ReadFrame(file, offset, control, screen, frames);
    if (result == FrameResult::Reject) return std::nullopt;
    if (result == FrameResult::Stop) break;
    control = Control{};
  }
  if (frames.frames.empty()) return std::nullopt;
  frames.Finish();
  return frames;
}

bool RecognisesGif(ByteSpan data) {
  return data.size() >= 6 && std::memcmp(data.data(), "GIF8", 4) == 0 &&
         (data[4] == '7' || data[4] == '9') && data[5] == 'a';
}

std::optional<Image> DecodeGif(ByteSpan data) { return gif::Decode(data, kDecodedFrameBytes); }

}  // namespace

std::optional<Image> gif::Decode(ByteSpan data, std::size_t decodedFrameBytes) {
  try {
    gif::MemorySource source{{}, data};
    gif::GifFile file = gif::OpenGif(source);
    if (!file) return std::nullopt;
    auto frames = ReadFrames(file.get(), source);
    file.reset();
    if (!frames) return std::nullopt;
    // Frame 0 is decoded now; a file whose first frame is damaged does not open.
    auto first = std::make_shared<const gif::Indices>(gif::DecodeFrameIndices(data, *frames, 0));
    if (!first->Complete()) return std::nullopt;
    const bool animated = frames->frames.size() > 1;
    // A still needs nothing more of its file.
    if (animated) frames->file.assign(data.begin(), data.end());

    auto shared = std::make_shared<const Frames>(std::move(*frames));
    auto image = Image::CreateUninitialised(shared->canvasWidth, shared->canvasHeight, 32);
    if (!image) return std::nullopt;
    const bool transparent = shared->UsesTransparency();
    auto decoded = std::make_shared<gif::DecodedFrames>(shared->frames.size(), decodedFrameBytes);
    auto sequence = std::make_unique<gif::FrameSequence>(std::move(shared), std::move(decoded));
    if (!sequence->ComposeFirstFrame(image->Pixels(), std::move(first))) return std::nullopt;
    image->SetDepth(transparent ? 32 : 24);
    image->SetSourceDepth(8);
    if (animated) image->SetFrames(std::move(sequence));
    return image;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

namespace {

// The canvas a decode makes: the logical screen, or the first frame's rectangle when that is
// wider or taller (Frames::SettleCanvas). Extensions before the first frame are skipped unread.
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
