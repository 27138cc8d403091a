// JPEG XL through libjxl: a still, or the frames of an animation, which libjxl composites
// (coalesces) itself and turns as the file's orientation says. Frame 0 at decode, the others
// on demand from the file's bytes.

#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>

#include <memory>
#include <utility>
#include <vector>

#include "imaging/decode_progress.h"
#include "imaging/decoders/decoded_rows.h"
#include "imaging/decoders/decoders.h"
#include "imaging/decoders/library_decoder.h"
#include "imaging/decoders/library_frames.h"

namespace vexlor {

namespace {

// Every pixel as 8-bit R, G, B, A, turned into our pixels in place afterwards.
constexpr JxlPixelFormat kRgba8 = {4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};

struct DecoderDeleter {
  void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};
struct RunnerDeleter {
  void operator()(void* runner) const { JxlThreadParallelRunnerDestroy(runner); }
};

bool RecognisesJxl(ByteSpan data) {
  const JxlSignature signature = JxlSignatureCheck(data.data(), data.size());
  return signature == JXL_SIG_CODESTREAM || signature == JXL_SIG_CONTAINER;
}

// A decoder over bytes that outlive it, with its own worker threads.
class Reader {
 public:
  // None when the library cannot be set up.
  static std::unique_ptr<Reader> Open(ByteSpan data, int events) {
    auto reader = std::unique_ptr<Reader>(new Reader(data, events));
    reader->decoder_.reset(JxlDecoderCreate(nullptr));
    reader->runner_.reset(
        JxlThreadParallelRunnerCreate(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads()));
    JxlDecoder* decoder = reader->decoder_.get();
    if (!decoder || !reader->runner_ ||
        JxlDecoderSetParallelRunner(decoder, JxlThreadParallelRunner, reader->runner_.get()) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSubscribeEvents(decoder, events) != JXL_DEC_SUCCESS ||
        JxlDecoderSetUnpremultiplyAlpha(decoder, JXL_TRUE) != JXL_DEC_SUCCESS ||
        !reader->GiveInput()) {
      return nullptr;
    }
    return reader;
  }

  JxlDecoder* Decoder() const { return decoder_.get(); }

  // Back to the start of the file. libjxl 0.7 forgets the events asked for when it rewinds.
  bool Rewind() {
    JxlDecoderRewind(decoder_.get());
    return JxlDecoderSubscribeEvents(decoder_.get(), events_) == JXL_DEC_SUCCESS && GiveInput();
  }

  // Runs to the next full image, written into `canvas` (`pixel_count` pixels); any other event
  // on the way goes to `on_event`, which may end the decode by giving false. False also at the
  // end of the file and on damage.
  template <typename OnEvent>
  bool NextImage(Pixel* canvas, std::size_t pixel_count, OnEvent on_event) {
    for (;;) {
      const JxlDecoderStatus status = JxlDecoderProcessInput(decoder_.get());
      if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
        std::size_t size = 0;
        if (JxlDecoderImageOutBufferSize(decoder_.get(), &kRgba8, &size) != JXL_DEC_SUCCESS ||
            size != pixel_count * sizeof(Pixel) ||
            JxlDecoderSetImageOutBuffer(decoder_.get(), &kRgba8, canvas, size) != JXL_DEC_SUCCESS) {
          return false;
        }
      } else if (status == JXL_DEC_FULL_IMAGE) {
        RgbaToPixelsInPlace(canvas, pixel_count);
        return true;
      } else if (status == JXL_DEC_ERROR || status == JXL_DEC_SUCCESS ||
                 status == JXL_DEC_NEED_MORE_INPUT || !on_event(status)) {
        return false;
      }
    }
  }

 private:
  Reader(ByteSpan data, int events) : data_(data), events_(events) {}

  bool GiveInput() {
    if (JxlDecoderSetInput(decoder_.get(), data_.data(), data_.size()) != JXL_DEC_SUCCESS)
      return false;
    JxlDecoderCloseInput(decoder_.get());
    return true;
  }

  ByteSpan data_;
  int events_;
  std::unique_ptr<JxlDecoder, DecoderDeleter> decoder_;
  std::unique_ptr<void, RunnerDeleter> runner_;
};

// The frames of an animation, each a full canvas as libjxl coalesces it: stepping on is one
// frame's work, going back rewinds and skips to the frame.
class JxlFrames final : public LibraryFrames {
 public:
  static std::unique_ptr<JxlFrames> Open(SharedBytes bytes, int width, int height,
                                         std::vector<int> delays) {
    std::unique_ptr<Reader> reader = Reader::Open(*bytes, JXL_DEC_FULL_IMAGE);
    if (!reader) return nullptr;
    return std::unique_ptr<JxlFrames>(
        new JxlFrames(std::move(bytes), std::move(reader), width, height, std::move(delays)));
  }

  bool ComposeFrame(int index, Pixel* canvas, int) override {
    if (!IsFrame(index)) return false;
    if (index < next_) {
      if (!reader_->Rewind()) return false;
      next_ = 0;
    }
    if (index > next_) JxlDecoderSkipFrames(reader_->Decoder(), std::size_t(index - next_));
    next_ = index;
    const std::size_t count = std::size_t(CanvasWidth()) * std::size_t(CanvasHeight());
    if (!reader_->NextImage(canvas, count, [](JxlDecoderStatus) { return true; })) {
      next_ = FrameCount();  // start again next time
      return false;
    }
    ++next_;
    return true;
  }

  std::unique_ptr<FrameSequence> Clone() const override {
    std::vector<int> delays;
    for (int i = 0; i < FrameCount(); ++i) delays.push_back(FrameDelayMs(i));
    return Open(bytes_, CanvasWidth(), CanvasHeight(), std::move(delays));
  }

 private:
  JxlFrames(SharedBytes bytes, std::unique_ptr<Reader> reader, int width, int height,
            std::vector<int> delays)
      : LibraryFrames(width, height, std::move(delays)),
        bytes_(std::move(bytes)),
        reader_(std::move(reader)) {}

  SharedBytes bytes_;
  std::unique_ptr<Reader> reader_;
  int next_ = 0;  // the frame the reader gives next without skipping
};

// The delay of every shown frame, read from the frame headers alone (no pixels decoded).
std::vector<int> ReadDelays(ByteSpan data, const JxlBasicInfo& info) {
  std::vector<int> delays;
  std::unique_ptr<Reader> reader = Reader::Open(data, JXL_DEC_FRAME);
  if (!reader) return delays;
  // A file without ticks per second gives every frame no delay (the player's zero-delay rule).
  const double seconds_per_tick =
      info.animation.tps_numerator == 0
          ? 0.0
          : double(info.animation.tps_denominator) / double(info.animation.tps_numerator);
  for (;;) {
    const JxlDecoderStatus status = JxlDecoderProcessInput(reader->Decoder());
    if (status != JXL_DEC_FRAME) return status == JXL_DEC_SUCCESS ? delays : std::vector<int>{};
    JxlFrameHeader header;
    if (JxlDecoderGetFrameHeader(reader->Decoder(), &header) != JXL_DEC_SUCCESS) return {};
    delays.push_back(DelayMs(header.duration * seconds_per_tick));
  }
}

bool IsSrgb(const JxlColorEncoding& encoding) {
  // A grey encoding has no primaries: the library leaves that field as it found it.
  const bool grey = encoding.color_space == JXL_COLOR_SPACE_GRAY;
  return (grey || encoding.color_space == JXL_COLOR_SPACE_RGB) &&
         encoding.white_point == JXL_WHITE_POINT_D65 &&
         (grey || encoding.primaries == JXL_PRIMARIES_SRGB) &&
         encoding.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
}

// The colours of the decoded pixels: none when they are sRGB, else their ICC profile.
SharedColourDescription ReadColour(const JxlDecoder* decoder) {
  JxlColorEncoding encoding{};
  if (JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                         &encoding) == JXL_DEC_SUCCESS &&
      IsSrgb(encoding)) {
    return nullptr;
  }
  std::size_t size = 0;
  if (JxlDecoderGetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) !=
      JXL_DEC_SUCCESS) {
    return nullptr;
  }
  std::vector<std::uint8_t> profile(size);
  if (JxlDecoderGetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                     profile.data(), size) != JXL_DEC_SUCCESS) {
    return nullptr;
  }
  return ColourFromIcc(profile.data(), profile.size());
}

struct Header {
  JxlBasicInfo info{};
  SharedColourDescription colour;
  int width = 0;  // turned as the orientation says
  int height = 0;
};

// The image's size turned as its orientation says, as the decoder delivers it.
std::pair<std::uint32_t, std::uint32_t> OrientedSize(const JxlBasicInfo& info) {
  if (info.orientation >= JXL_ORIENT_TRANSPOSE) return {info.ysize, info.xsize};
  return {info.xsize, info.ysize};
}

// Reads up to the colour encoding, which comes after the basic information; none when the
// file is broken or its image larger than the program accepts.
std::optional<Header> ReadHeader(JxlDecoder* decoder) {
  Header header;
  for (;;) {
    const JxlDecoderStatus status = JxlDecoderProcessInput(decoder);
    if (status == JXL_DEC_COLOR_ENCODING) {
      header.colour = ReadColour(decoder);
      return header;
    }
    if (status != JXL_DEC_BASIC_INFO ||
        JxlDecoderGetBasicInfo(decoder, &header.info) != JXL_DEC_SUCCESS) {
      return std::nullopt;
    }
    const auto [width, height] = OrientedSize(header.info);
    if (!IsAcceptableImageSize(width, height)) return std::nullopt;
    header.width = int(width);
    header.height = int(height);
  }
}

// Read up to the basic information alone, by a decoder without worker threads.
std::optional<std::pair<int, int>> JxlDeclaredSize(ByteSpan data) {
  if (!RecognisesJxl(data)) return std::nullopt;
  const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(JxlDecoderCreate(nullptr));
  JxlBasicInfo info{};
  if (!decoder || JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO) != JXL_DEC_SUCCESS ||
      JxlDecoderSetInput(decoder.get(), data.data(), data.size()) != JXL_DEC_SUCCESS) {
    return std::nullopt;
  }
  JxlDecoderCloseInput(decoder.get());
  if (JxlDecoderProcessInput(decoder.get()) != JXL_DEC_BASIC_INFO ||
      JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS) {
    return std::nullopt;
  }
  const auto [width, height] = OrientedSize(info);
  if (!IsAcceptableImageSize(width, height)) return std::nullopt;
  return std::make_pair(int(width), int(height));
}

std::optional<Image> DecodeFirstFrame(ByteSpan data, DecodeProgress* progress) {
  std::unique_ptr<Reader> reader =
      Reader::Open(data, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE);
  if (!reader) return std::nullopt;
  std::optional<Header> header = ReadHeader(reader->Decoder());
  if (!header || header->width == 0 || (progress != nullptr && progress->StopRequested()))
    return std::nullopt;
  auto image = Image::CreateUninitialised(header->width, header->height,
                                          header->info.alpha_bits > 0 ? 32 : 24);
  if (!image) return std::nullopt;
  const auto go_on = [progress](JxlDecoderStatus) {
    return progress == nullptr || !progress->StopRequested();
  };
  if (!reader->NextImage(image->Pixels(), image->PixelCount(), go_on)) return std::nullopt;
  image->SetColour(std::move(header->colour));
  if (header->info.have_animation) {
    std::vector<int> delays = ReadDelays(data, header->info);
    if (delays.empty()) return std::nullopt;
    if (delays.size() > 1) {
      std::unique_ptr<JxlFrames> frames =
          JxlFrames::Open(CopyBytes(data), image->Width(), image->Height(), std::move(delays));
      if (!frames) return std::nullopt;
      image->SetFrames(std::move(frames));
    }
  }
  return image;
}

}  // namespace

const ImageDecoder kJxlDecoder =
    MakeLibraryDecoder<DecodeFirstFrame, JxlDeclaredSize>("jxl", RecognisesJxl);

}  // namespace vexlor
