// AVIF through libavif: the primary image, or the frames of an image sequence with their
// timing. libavif gives the coded picture; its clean aperture, rotation and mirroring are
// applied here (item_transforms.h). Frame 0 at decode, the others on demand from the file's
// bytes.

#include <avif/avif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "imaging/decode_progress.h"
#include "imaging/decoders/decoded_rows.h"
#include "imaging/decoders/decoders.h"
#include "imaging/decoders/file_type_brands.h"
#include "imaging/decoders/item_transforms.h"
#include "imaging/decoders/library_decoder.h"
#include "imaging/decoders/library_frames.h"

namespace vexlor {

namespace {

struct AvifDecoderDeleter {
  void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};
using AvifDecoder = std::unique_ptr<avifDecoder, AvifDecoderDeleter>;

bool RecognisesAvif(ByteSpan data) { return HasFileTypeBrand(data, {"avif", "avis"}); }

// A decoder over `data` (which must outlive it) with the file's structure read; none when the
// file is broken or its image is larger than the program accepts.
AvifDecoder OpenDecoder(ByteSpan data) {
  AvifDecoder decoder(avifDecoderCreate());
  if (!decoder) return nullptr;
  decoder->maxThreads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
  decoder->ignoreExif = AVIF_TRUE;
  decoder->ignoreXMP = AVIF_TRUE;
  decoder->imageSizeLimit =
      std::uint32_t(std::min<std::uint64_t>(MaxImagePixels(), AVIF_DEFAULT_IMAGE_SIZE_LIMIT));
  // As web browsers do: a file that omits a box the standard asks for still shows.
  decoder->strictFlags = AVIF_STRICT_DISABLED;
  if (avifDecoderSetIOMemory(decoder.get(), data.data(), data.size()) != AVIF_RESULT_OK ||
      avifDecoderParse(decoder.get()) != AVIF_RESULT_OK) {
    return nullptr;
  }
  if (!IsAcceptableImageSize(decoder->image->width, decoder->image->height)) return nullptr;
  return decoder;
}

ItemTransforms TransformsOf(const avifImage* frame) {
  ItemTransforms transforms;
  if (frame->transformFlags & AVIF_TRANSFORM_CLAP) {
    avifCropRect rect;
    avifDiagnostics diagnostics;
    if (avifCropRectConvertCleanApertureBox(&rect, &frame->clap, frame->width, frame->height,
                                            frame->yuvFormat, &diagnostics)) {
      transforms.crop = CropRect{int(rect.x), int(rect.y), int(rect.width), int(rect.height)};
    }
  }
  if (frame->transformFlags & AVIF_TRANSFORM_IROT)
    transforms.counterClockwiseTurns = frame->irot.angle & 3;
  if (frame->transformFlags & AVIF_TRANSFORM_IMIR) {
    transforms.mirror = frame->imir.mode == 0 ? Mirror::TopAndBottom : Mirror::LeftAndRight;
  }
  return transforms;
}

// The decoder's current frame as our pixels, transformed as the file asks.
std::optional<Image> ConvertFrame(const avifImage* frame, bool has_alpha) {
  auto image = Image::CreateUninitialised(int(frame->width), int(frame->height), 32);
  if (!image) return std::nullopt;
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, frame);
  rgb.format = AVIF_RGB_FORMAT_BGRA;  // our Pixel in memory
  rgb.depth = 8;
  rgb.pixels = reinterpret_cast<std::uint8_t*>(image->Pixels());
  rgb.rowBytes = std::uint32_t(image->Width()) * sizeof(Pixel);
  if (avifImageYUVToRGB(frame, &rgb) != AVIF_RESULT_OK) return std::nullopt;
  image->SetDepth(has_alpha ? 32 : 24);
  return ApplyItemTransforms(std::move(*image), TransformsOf(frame));
}

// The frames of an image sequence; libavif goes from the nearest key frame to the one asked for.
class AvifFrames final : public LibraryFrames {
 public:
  // None when the sequence cannot be read.
  static std::unique_ptr<AvifFrames> Open(SharedBytes bytes, int width, int height) {
    AvifDecoder decoder = OpenDecoder(*bytes);
    if (!decoder || decoder->imageCount < 1) return nullptr;
    std::vector<int> delays;
    for (int i = 0; i < decoder->imageCount; ++i) {
      avifImageTiming timing;
      if (avifDecoderNthImageTiming(decoder.get(), std::uint32_t(i), &timing) != AVIF_RESULT_OK)
        return nullptr;
      delays.push_back(DelayMs(timing.duration));
    }
    return std::unique_ptr<AvifFrames>(
        new AvifFrames(std::move(bytes), std::move(decoder), width, height, std::move(delays)));
  }

  bool ComposeFrame(int index, Pixel* canvas, int) override {
    if (!IsFrame(index) ||
        avifDecoderNthImage(decoder_.get(), std::uint32_t(index)) != AVIF_RESULT_OK)
      return false;
    std::optional<Image> frame = ConvertFrame(decoder_->image, decoder_->alphaPresent != 0);
    if (!frame || frame->Width() != CanvasWidth() || frame->Height() != CanvasHeight())
      return false;
    std::memcpy(canvas, frame->Pixels(), frame->ByteCount());
    return true;
  }

  std::unique_ptr<FrameSequence> Clone() const override {
    return Open(bytes_, CanvasWidth(), CanvasHeight());
  }

 private:
  AvifFrames(SharedBytes bytes, AvifDecoder decoder, int width, int height, std::vector<int> delays)
      : LibraryFrames(width, height, std::move(delays)),
        bytes_(std::move(bytes)),
        decoder_(std::move(decoder)) {}

  SharedBytes bytes_;
  AvifDecoder decoder_;
};

// The size the image is shown at: its extents as the file's structure gives them, cropped and
// turned as it asks.
std::pair<int, int> ShownSize(const avifImage* image) {
  return TransformedSize(int(image->width), int(image->height), TransformsOf(image));
}

// Only the file's structure is read (no picture is decoded, no pixels are made).
std::optional<std::pair<int, int>> AvifDeclaredSize(ByteSpan data) {
  if (!RecognisesAvif(data)) return std::nullopt;
  const AvifDecoder decoder = OpenDecoder(data);
  if (!decoder) return std::nullopt;
  return ShownSize(decoder->image);
}

std::optional<Image> DecodeFirstFrame(ByteSpan data, DecodeProgress* progress) {
  AvifDecoder decoder = OpenDecoder(data);
  if (!decoder || (progress != nullptr && progress->StopRequested())) return std::nullopt;
  const std::pair<int, int> declared = ShownSize(decoder->image);
  if (avifDecoderNextImage(decoder.get()) != AVIF_RESULT_OK) return std::nullopt;
  std::optional<Image> image = ConvertFrame(decoder->image, decoder->alphaPresent != 0);
  // A picture of another size than the file's structure declares is damage.
  if (!image || std::make_pair(image->Width(), image->Height()) != declared) return std::nullopt;
  image->SetColour(ColourFromIcc(decoder->image->icc.data, decoder->image->icc.size));
  if (decoder->imageCount > 1) {
    if (progress != nullptr && progress->StopRequested()) return std::nullopt;
    std::unique_ptr<AvifFrames> frames =
        AvifFrames::Open(CopyBytes(data), image->Width(), image->Height());
    if (!frames) return std::nullopt;
    image->SetFrames(std::move(frames));
  }
  return image;
}

}  // namespace

const ImageDecoder kAvifDecoder =
    MakeLibraryDecoder<DecodeFirstFrame, AvifDeclaredSize>("avif", RecognisesAvif);

}  // namespace vexlor
