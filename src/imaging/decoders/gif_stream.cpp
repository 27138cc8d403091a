#include "imaging/decoders/gif_stream.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "imaging/decoders/gif_lzw.h"

namespace vexlor::gif {

namespace {

// Copies from `part`, which starts at stream position `start`, what lies at the source's
// position; returns how many bytes it copied.
std::size_t CopyFrom(MemorySource& source, Bytes part, std::size_t start, GifByteType* buffer,
                     std::size_t length) {
  if (source.position < start || source.position - start >= part.size()) return 0;
  const std::size_t offset = source.position - start;
  const std::size_t count = std::min(length, part.size() - offset);
  std::memcpy(buffer, part.data() + offset, count);
  source.position += count;
  return count;
}

int ReadFromMemory(GifFileType* file, GifByteType* buffer, int length) {
  auto* source = static_cast<MemorySource*>(file->UserData);
  const std::size_t wanted = std::size_t(std::max(length, 0));
  std::size_t done = CopyFrom(*source, source->head, 0, buffer, wanted);
  done += CopyFrom(*source, source->body, source->head.size(), buffer + done, wanted - done);
  return int(done);
}

// Calls `line(n, y)` for the n-th line of an image `height` rows high as the file stores it,
// y being the row it belongs to.
template <typename Line>
void ForEachLine(int height, bool interlaced, Line line) {
  if (!interlaced) {
    for (int y = 0; y < height; ++y) line(y, y);
    return;
  }
  constexpr int kStart[] = {0, 4, 2, 1};
  constexpr int kStep[] = {8, 8, 4, 2};
  int n = 0;
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) line(n++, y);
}

// Row `row` of `clip` in `indices`, the rows above it made room for first.
std::uint8_t* ReachRow(Indices& indices, const Rect& clip, int row) {
  const std::size_t rows = std::max(indices.rowsReached.size(), std::size_t(row) + 1);
  indices.rowsReached.resize(rows, 0);
  indices.values.resize(rows * std::size_t(clip.width), 0);
  indices.rowsReached[std::size_t(row)] = 1;
  return indices.values.data() + std::size_t(row) * std::size_t(clip.width);
}

// Marks `indices` complete when every row of a clip `height` rows high was reached, and
// incomplete (with at least one row flag) otherwise.
void SettleRowsReached(Indices& indices, int height) {
  const auto reached = std::count(indices.rowsReached.begin(), indices.rowsReached.end(), 1);
  if (reached == height) {
    indices.rowsReached.clear();
  } else if (indices.rowsReached.empty()) {
    indices.rowsReached.push_back(0);
  }
}

// Takes the part of `clip` out of the first `linesDone` lines of a frame decoded in the
// file's order into `lines` (rect.width indices each).
Indices ClipLines(const std::vector<std::uint8_t>& lines, std::size_t linesDone, const Rect& rect,
                  bool interlaced, const Rect& clip) {
  Indices indices;
  const std::size_t left = std::size_t(clip.x - rect.x);
  ForEachLine(rect.height, interlaced, [&](int n, int y) {
    const int row = rect.y + y - clip.y;
    if (std::size_t(n) >= linesDone || row < 0 || row >= clip.height) return;
    std::memcpy(ReachRow(indices, clip, row),
                lines.data() + std::size_t(n) * std::size_t(rect.width) + left,
                std::size_t(clip.width));
  });
  SettleRowsReached(indices, clip.height);
  return indices;
}

// After an image descriptor: decodes the image data line by line through giflib, keeping the
// rows and columns of `clip` (within the frame's rectangle `rect`).
Indices ReadClippedIndices(GifFileType* file, const Rect& rect, bool interlaced, const Rect& clip) {
  Indices indices;
  const std::size_t left = std::size_t(clip.x - rect.x);
  std::vector<std::uint8_t> line(std::size_t(rect.width));
  int rowsLeft = clip.height;
  bool ok = true;
  ForEachLine(rect.height, interlaced, [&](int, int y) {
    if (!ok || rowsLeft == 0) return;
    ok = DGifGetLine(file, line.data(), int(line.size())) != GIF_ERROR;
    const int row = rect.y + y - clip.y;
    if (!ok || row < 0 || row >= clip.height) return;
    std::memcpy(ReachRow(indices, clip, row), line.data() + left, std::size_t(clip.width));
    --rowsLeft;
  });
  SettleRowsReached(indices, clip.height);
  return indices;
}

// The frame's LZW code size and its data sub-blocks joined, read from the file at the frame's
// image descriptor; none when the descriptor is not there. Data the file cuts off ends early.
std::optional<std::pair<int, std::vector<std::uint8_t>>> LzwDataOf(Bytes file, const Frame& frame) {
  std::size_t p = frame.offset;
  if (p >= file.size() || file[p] != ',' || file.size() - p < 11) return std::nullopt;
  const std::uint8_t flags = file[p + 9];
  p += 10;
  if (flags & 0x80) p += std::size_t(3) << ((flags & 0x07) + 1);
  if (p >= file.size()) return std::nullopt;
  const int codeSize = file[p++];
  std::vector<std::uint8_t> data;
  while (p < file.size() && file[p] != 0) {
    const std::size_t length = std::min<std::size_t>(file[p], file.size() - p - 1);
    data.insert(data.end(), file.begin() + std::ptrdiff_t(p + 1),
                file.begin() + std::ptrdiff_t(p + 1 + length));
    p += 1 + length;
  }
  return std::make_pair(codeSize, std::move(data));
}

// The whole frame decoded at once with our own LZW decoder, then its part on the canvas
// taken out; none when the frame's code size is one this decoder leaves to giflib.
std::optional<Indices> DecodeWhole(Bytes file, const Frame& frame, const Rect& clip) {
  auto data = LzwDataOf(file, frame);
  if (!data || data->first < 2 || data->first > 8) return std::nullopt;
  const Rect& rect = frame.rect;
  const std::size_t area = std::size_t(rect.width) * std::size_t(rect.height);
  // Room for no more than the data can give: a large rectangle over a few bytes costs little.
  std::vector<std::uint8_t> lines(std::min(area, LzwOutputBound(data->first, data->second.size())));
  const std::size_t written = DecodeLzw(data->first, data->second, lines);
  const bool wholeClip = clip.x == rect.x && clip.y == rect.y && clip.width == rect.width &&
                         clip.height == rect.height;
  if (written == area && !frame.interlaced && wholeClip) return Indices{std::move(lines), {}};
  return ClipLines(lines, written / std::size_t(rect.width), rect, frame.interlaced, clip);
}

}  // namespace

GifFile OpenGif(MemorySource& source) {
  int error = 0;
  return GifFile(DGifOpen(&source, ReadFromMemory, &error));
}

bool SkipImageData(GifFileType* file) {
  int codeSize = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(file, &codeSize, &block) == GIF_ERROR) return false;
  while (block) {
    if (DGifGetCodeNext(file, &block) == GIF_ERROR) return false;
  }
  return true;
}

Indices DecodeFrameIndices(Bytes file, const Frames& frames, int index) {
  const Frame& frame = frames.frames[std::size_t(index)];
  const Rect clip = frames.ClippedRect(frame);
  if (clip.width <= 0 || clip.height <= 0) return {};
  const std::uint64_t area = std::uint64_t(frame.rect.width) * std::uint64_t(frame.rect.height);
  if (area <= std::uint64_t(frames.canvasWidth) * std::uint64_t(frames.canvasHeight)) {
    if (std::optional<Indices> whole = DecodeWhole(file, frame, clip)) return std::move(*whole);
  }
  // A frame larger than the canvas (or with an odd code size) goes line by line through
  // giflib, keeping only what lies on the canvas.
  MemorySource source{file.first(std::min(frames.headerBytes, file.size())),
                      file.subspan(std::min(frame.offset, file.size()))};
  GifFile gif = OpenGif(source);
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  if (!gif || DGifGetRecordType(gif.get(), &type) == GIF_ERROR || type != IMAGE_DESC_RECORD_TYPE ||
      DGifGetImageDesc(gif.get()) == GIF_ERROR) {
    return Indices{{}, {0}};  // no row reached
  }
  return ReadClippedIndices(gif.get(), frame.rect, frame.interlaced, clip);
}

}  // namespace vexlor::gif
