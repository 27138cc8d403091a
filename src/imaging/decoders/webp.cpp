// WebP through libwebp. A still is decoded in steps straight into our pixels (B, G, R, A is our
// Pixel in memory), so that its rows can be reported and a stop honoured; a still shown shrunk
// is decoded by the library at that size, which saves making most of its pixels; an animation goes
// through libwebpdemux's animation decoder, which applies the blend and dispose rules: frame 0
// at decode, the others on demand from the file's bytes.

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "imaging/decode_progress.h"
#include "imaging/decoders/decoded_rows.h"
#include "imaging/decoders/decoders.h"
#include "imaging/decoders/library_decoder.h"
#include "imaging/decoders/library_frames.h"
#include "imaging/shrinking_rows.h"

namespace vexlor {

namespace {

// Bytes handed to the still decoder between reports of its rows and checks for a stop.
constexpr std::size_t kStepBytes = std::size_t(1) << 16;

struct DemuxDeleter {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
using Demuxer = std::unique_ptr<WebPDemuxer, DemuxDeleter>;

struct AnimDecoderDeleter {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};
using AnimDecoder = std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter>;

struct IncrementalDeleter {
  void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};
using IncrementalDecoder = std::unique_ptr<WebPIDecoder, IncrementalDeleter>;

WebPData AsWebPData(ByteSpan data) { return WebPData{data.data(), data.size()}; }

bool RecognisesWebp(ByteSpan data) {
  return data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 &&
         std::memcmp(data.data() + 8, "WEBP", 4) == 0;
}

// The RIFF header gives the size of the whole file, so a file cut short is refused before
// anything is decoded.
bool IsWhole(ByteSpan data) {
  const std::uint64_t riff = std::uint64_t(data[4]) | (std::uint64_t(data[5]) << 8) |
                             (std::uint64_t(data[6]) << 16) | (std::uint64_t(data[7]) << 24);
  return riff + 8 <= data.size();
}

SharedColourDescription ReadColour(const WebPDemuxer* demux) {
  if ((WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG) == 0) return nullptr;
  WebPChunkIterator chunk;
  SharedColourDescription colour;
  if (WebPDemuxGetChunk(demux, "ICCP", 1, &chunk)) {
    colour = ColourFromIcc(chunk.chunk.bytes, chunk.chunk.size);
  }
  WebPDemuxReleaseChunkIterator(&chunk);
  return colour;
}

// The frames of an animation, composited by the library's animation decoder, which keeps its
// own canvas: stepping on from the frame before is one frame's work; going back starts again.
class WebpFrames final : public LibraryFrames {
 public:
  // None when the library cannot read the animation.
  static std::unique_ptr<WebpFrames> Open(SharedBytes bytes, std::vector<int> delays_ms) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return nullptr;
    options.color_mode = MODE_BGRA;
    options.use_threads = 1;
    const WebPData data = AsWebPData(*bytes);
    AnimDecoder decoder(WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info)) return nullptr;
    if (info.frame_count != delays_ms.size()) return nullptr;
    return std::unique_ptr<WebpFrames>(
        new WebpFrames(std::move(bytes), std::move(decoder), int(info.canvas_width),
                       int(info.canvas_height), std::move(delays_ms)));
  }

  bool ComposeFrame(int index, Pixel* canvas, int) override {
    if (!IsFrame(index)) return false;
    if (index < next_) {
      WebPAnimDecoderReset(decoder_.get());
      next_ = 0;
    }
    std::uint8_t* frame = nullptr;
    while (next_ <= index) {
      int timestamp = 0;
      if (!WebPAnimDecoderGetNext(decoder_.get(), &frame, &timestamp)) {
        WebPAnimDecoderReset(decoder_.get());
        next_ = 0;
        return false;
      }
      ++next_;
    }
    std::memcpy(canvas, frame,
                std::size_t(CanvasWidth()) * std::size_t(CanvasHeight()) * sizeof(Pixel));
    return true;
  }

  std::unique_ptr<FrameSequence> Clone() const override {
    std::vector<int> delays;
    for (int i = 0; i < FrameCount(); ++i) delays.push_back(FrameDelayMs(i));
    return Open(bytes_, std::move(delays));
  }

 private:
  WebpFrames(SharedBytes bytes, AnimDecoder decoder, int width, int height,
             std::vector<int> delays_ms)
      : LibraryFrames(width, height, std::move(delays_ms)),
        bytes_(std::move(bytes)),
        decoder_(std::move(decoder)) {}

  SharedBytes bytes_;
  AnimDecoder decoder_;
  int next_ = 0;  // the frame the decoder gives next
};

// Each frame's delay, and whether some part of the canvas is left uncovered by every frame
// that could paint it (then the animation needs alpha whatever its flags say).
struct FrameLayout {
  std::vector<int> delaysMs;
  bool leavesCanvasUncovered = false;
};

FrameLayout ReadFrameLayout(const WebPDemuxer* demux, int width, int height) {
  FrameLayout layout;
  WebPIterator frame;
  if (WebPDemuxGetFrame(demux, 1, &frame)) {
    do {
      layout.delaysMs.push_back(std::max(frame.duration, 0));
      if (frame.x_offset != 0 || frame.y_offset != 0 || frame.width != width ||
          frame.height != height) {
        layout.leavesCanvasUncovered = true;
      }
    } while (WebPDemuxNextFrame(&frame));
    WebPDemuxReleaseIterator(&frame);
  }
  return layout;
}

std::optional<Image> DecodeAnimation(ByteSpan data, const WebPDemuxer* demux, bool has_alpha,
                                     DecodeProgress* progress) {
  const int width = int(WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH));
  const int height = int(WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT));
  FrameLayout layout = ReadFrameLayout(demux, width, height);
  if (layout.delaysMs.empty()) return std::nullopt;
  const bool uncovered = layout.leavesCanvasUncovered;
  std::unique_ptr<WebpFrames> frames =
      WebpFrames::Open(CopyBytes(data), std::move(layout.delaysMs));
  if (!frames || frames->CanvasWidth() != width || frames->CanvasHeight() != height)
    return std::nullopt;
  if (progress != nullptr && progress->StopRequested()) return std::nullopt;
  auto image = Image::CreateUninitialised(width, height, 32);
  if (!image || !frames->ComposeFrame(0, image->Pixels(), -1)) return std::nullopt;
  image->SetDepth(has_alpha || uncovered ? 32 : 24);
  if (frames->FrameCount() > 1) image->SetFrames(std::move(frames));
  return image;
}

// Rows below `rows_done` are filled with opaque black, for a file damaged part-way through.
void FillMissingRows(Image& image, int rows_done) {
  for (int y = std::max(rows_done, 0); y < image.Height(); ++y) {
    std::fill(image.Row(y), image.Row(y) + image.Width(), MakePixel(0, 0, 0));
  }
}

// A still decoded into an image of its own size or, with `scaled`, the library's shrink of it
// to that size (made from the decoded planes before they become pixels).
std::optional<Image> DecodeStill(ByteSpan data, int width, int height, bool has_alpha,
                                 DecodeProgress* progress,
                                 std::optional<std::pair<int, int>> scaled = std::nullopt) {
  const int out_width = scaled ? scaled->first : width;
  const int out_height = scaled ? scaled->second : height;
  auto image = Image::CreateUninitialised(out_width, out_height, has_alpha ? 32 : 24);
  if (!image) return std::nullopt;
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return std::nullopt;
  config.options.use_threads = 1;
  if (scaled) {
    config.options.use_scaling = 1;
    config.options.scaled_width = out_width;
    config.options.scaled_height = out_height;
  }
  config.output.colorspace = MODE_BGRA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = reinterpret_cast<std::uint8_t*>(image->Pixels());
  config.output.u.RGBA.stride = out_width * int(sizeof(Pixel));
  config.output.u.RGBA.size = image->ByteCount();
  IncrementalDecoder decoder(WebPIDecode(nullptr, 0, &config));
  if (!decoder) return std::nullopt;
  if (progress != nullptr) progress->ImageCreated(*image);
  int rows_done = 0;
  for (std::size_t fed = std::min(kStepBytes, data.size());;
       fed = std::min(fed + kStepBytes, data.size())) {
    if (progress != nullptr && progress->StopRequested()) return std::nullopt;
    const VP8StatusCode status = WebPIUpdate(decoder.get(), data.data(), fed);
    int last_row = 0;
    WebPIDecGetRGB(decoder.get(), &last_row, nullptr, nullptr, nullptr);
    if (progress != nullptr && last_row > rows_done) progress->RowsDone(last_row);
    rows_done = std::max(rows_done, last_row);
    if (status == VP8_STATUS_OK) break;
    if (status != VP8_STATUS_SUSPENDED || fed == data.size()) {
      if (rows_done == 0) return std::nullopt;
      FillMissingRows(*image, rows_done);
      break;
    }
  }
  return image;
}

std::optional<Image> DecodeWebp(ByteSpan data, DecodeProgress* progress) {
  if (!RecognisesWebp(data) || !IsWhole(data)) return std::nullopt;
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK) return std::nullopt;
  if (!IsAcceptableImageSize(features.width, features.height)) return std::nullopt;
  const WebPData whole = AsWebPData(data);
  Demuxer demux(WebPDemux(&whole));
  // An animation is its canvas, which must be the size the headers declare.
  if (!demux || int(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH)) != features.width ||
      int(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT)) != features.height) {
    return std::nullopt;
  }
  std::optional<Image> image =
      features.has_animation
          ? DecodeAnimation(data, demux.get(), features.has_alpha != 0, progress)
          : DecodeStill(data, features.width, features.height, features.has_alpha != 0, progress);
  if (!image) return std::nullopt;
  image->SetColour(ReadColour(demux.get()));
  return image;
}

// The still's size, or an animation's canvas (the extended header's, which a still's picture
// must match).
std::optional<std::pair<int, int>> WebpDeclaredSize(ByteSpan data) {
  WebPBitstreamFeatures features;
  if (!RecognisesWebp(data) ||
      WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK) {
    return std::nullopt;
  }
  return std::make_pair(features.width, features.height);
}

// Tells the still decoder when the shrink asked for is no longer wanted.
class StopWhenAsked final : public DecodeProgress {
 public:
  explicit StopWhenAsked(const ShrinkRequest& request) : request_(request) {}
  void ImageCreated(const Image&) noexcept override {}
  void RowsDone(int) noexcept override {}
  bool StopRequested() const noexcept override {
    return request_.stopRequested && request_.stopRequested();
  }

 private:
  const ShrinkRequest& request_;
};

// An opaque still decoded by the library straight into the shrunk size; animations and stills
// with alpha (whose colours our shrink weights by their alpha) are decoded whole.
std::optional<ShrunkImage> DecodeWebpShrunk(ByteSpan data, const ShrinkRequest& request) {
  if (!RecognisesWebp(data) || !IsWhole(data)) return std::nullopt;
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK ||
      features.has_animation || features.has_alpha ||
      !IsAcceptableImageSize(features.width, features.height)) {
    return std::nullopt;
  }
  const std::optional<std::pair<int, int>> size =
      RequestedShrinkSize(request, features.width, features.height);
  if (!size) return std::nullopt;
  const WebPData whole = AsWebPData(data);
  Demuxer demux(WebPDemux(&whole));
  if (!demux) return std::nullopt;
  StopWhenAsked stop(request);
  std::optional<Image> image =
      DecodeStill(data, features.width, features.height, false, &stop, size);
  if (!image || stop.StopRequested()) return std::nullopt;
  image->SetColour(ReadColour(demux.get()));
  image->SetSourceDepth(24);
  return ShrunkImage{std::move(*image), features.width, features.height};
}

}  // namespace

const ImageDecoder kWebpDecoder =
    MakeLibraryDecoder<DecodeWebp, WebpDeclaredSize, DecodeWebpShrunk>("webp", RecognisesWebp);

}  // namespace vexlor
