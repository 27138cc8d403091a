#include "imaging/lossless_jpeg_turn.h"

#include <turbojpeg.h>

#include <memory>
#include <new>

#include "imaging/jpeg_segments.h"
#include "imaging/rotate_image.h"

namespace vexlor {

namespace {

struct HandleCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
struct BufferFreer {
  void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

int TransformFor(int quarterTurns) {
  switch (NormalizeQuarterTurns(quarterTurns)) {
    case 1: return TJXOP_ROT90;
    case 2: return TJXOP_ROT180;
    case 3: return TJXOP_ROT270;
    default: return TJXOP_NONE;
  }
}

}  // namespace

std::optional<TurnedJpeg> TurnJpegLosslessly(ByteSpan jpeg, int quarterTurns) {
  if (jpeg.empty()) return std::nullopt;
  const std::unique_ptr<void, HandleCloser> handle(tjInitTransform());
  if (!handle) return std::nullopt;
  TurnedJpeg turned;
  int subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(handle.get(), jpeg.data(), jpeg.size(), &turned.sourceWidth,
                          &turned.sourceHeight, &subsampling, &colourspace) != 0) {
    return std::nullopt;
  }
  tjtransform transform{};
  transform.op = TransformFor(quarterTurns);
  // A partial edge makes the transform fail instead of being trimmed or left in place. Every
  // marker is copied unless TJXOPT_COPYNONE is given.
  transform.options = TJXOPT_PERFECT;
  if (IsProgressiveJpeg(jpeg)) transform.options |= TJXOPT_PROGRESSIVE;
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  // A warning (corrupt data the library went past) fails the call too.
  const int result = tjTransform(handle.get(), jpeg.data(), jpeg.size(), 1, &out, &outSize,
                                 &transform, TJFLAG_LIMITSCANS);
  const std::unique_ptr<unsigned char, BufferFreer> owned(out);
  if (result != 0 || out == nullptr || outSize == 0) return std::nullopt;
  try {
    turned.bytes.assign(out, out + outSize);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  return turned;
}

}  // namespace vexlor
