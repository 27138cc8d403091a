#include "imaging/decoders/gif_stream.h"

#include <algorithm>
#include <cstring>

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

// Decodes the next line of the image into `line`; false on damage or the end of the data.
bool ReadLine(GifFileType* file, std::vector<std::uint8_t>& line) {
  return DGifGetLine(file, line.data(), int(line.size())) != GIF_ERROR;
}

// The data blocks left after the lines decoded so far, up to their terminator.
bool SkipRemainingBlocks(GifFileType* file) {
  GifByteType* block = nullptr;
  do {
    if (DGifGetCodeNext(file, &block) == GIF_ERROR) return false;
  } while (block);
  return true;
}

}  // namespace

GifFile OpenGif(MemorySource& source) {
  int error = 0;
  return GifFile(DGifOpen(&source, ReadFromMemory, &error));
}

bool ReadClippedIndices(GifFileType* file, const Rect& rect, bool interlaced, const Rect& clip,
                        std::vector<std::uint8_t>& indices) {
  indices.assign(std::size_t(clip.width) * std::size_t(clip.height), 0);
  if (clip.width <= 0 || clip.height <= 0) return SkipImageData(file);
  // Interlaced rows arrive in four passes; plain ones in the first pass alone.
  constexpr int kStart[] = {0, 4, 2, 1};
  constexpr int kStep[] = {8, 8, 4, 2};
  const int passes = interlaced ? 4 : 1;
  const std::size_t left = std::size_t(clip.x - rect.x);
  std::vector<std::uint8_t> line(std::size_t(rect.width));
  int rowsLeft = clip.height;
  int linesLeft = rect.height;
  for (int pass = 0; pass < passes && rowsLeft > 0; ++pass) {
    const int step = interlaced ? kStep[pass] : 1;
    for (int y = interlaced ? kStart[pass] : 0; y < rect.height && rowsLeft > 0; y += step) {
      if (!ReadLine(file, line)) return false;
      --linesLeft;
      const int row = rect.y + y - clip.y;
      if (row < 0 || row >= clip.height) continue;
      std::memcpy(indices.data() + std::size_t(row) * std::size_t(clip.width), line.data() + left,
                  std::size_t(clip.width));
      --rowsLeft;
    }
  }
  // giflib passes over the rest of the data by itself after the last line only.
  return linesLeft == 0 || SkipRemainingBlocks(file);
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

std::vector<std::uint8_t> DecodeFrameIndices(const Frames& frames, int index) {
  const Frame& frame = frames.frames[std::size_t(index)];
  const Rect clip = frames.ClippedRect(frame);
  std::vector<std::uint8_t> indices;
  const Bytes file(frames.file);
  MemorySource source{file.first(std::min(frames.headerBytes, file.size())),
                      file.subspan(std::min(frame.offset, file.size()))};
  GifFile gif = OpenGif(source);
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  if (!gif || DGifGetRecordType(gif.get(), &type) == GIF_ERROR || type != IMAGE_DESC_RECORD_TYPE ||
      DGifGetImageDesc(gif.get()) == GIF_ERROR) {
    indices.assign(std::size_t(clip.width) * std::size_t(clip.height), 0);
    return indices;
  }
  // A frame the file damages after its first rows keeps what decoded.
  ReadClippedIndices(gif.get(), frame.rect, frame.interlaced, clip, indices);
  return indices;
}

}  // namespace vexlor::gif
