// HEIF and HEIC through libheif: the primary image only (HEVC or AV1 coded, a single picture or
// a grid of tiles), with its alpha. libheif applies the item's crop, rotation and mirroring
// itself, once. HEVC pictures are decoded by our own libde265 decoder (hevc_plugin.h); a
// picture shown shrunk goes into the shrink row by row, never held whole as our pixels.

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "imaging/decode_progress.h"
#include "imaging/decoders/decoded_rows.h"
#include "imaging/decoders/decoders.h"
#include "imaging/decoders/file_type_brands.h"
#include "imaging/decoders/hevc_plugin.h"
#include "imaging/decoders/library_decoder.h"
#include "imaging/shrinking_rows.h"

namespace vexlor {

namespace {

// Rows converted into the shrink between its turns and checks for a stop.
constexpr int kShrinkBatch = 16;

struct ContextDeleter {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HeifImageDeleter {
  void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsDeleter {
  void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

// The brands of HEIF files whose image the library decodes (AVIF's brands come to the AVIF
// decoder first).
bool RecognisesHeif(ByteSpan data) {
  return HasFileTypeBrand(data,
                          {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "mif2", "msf1"});
}

// A grid's size is read by the library only when it decodes, so the library bounds each side:
// no side longer than the square root of the program's pixel limit, which keeps every grid
// within the limit (a panorama longer than that is refused too).
int MaxSide() { return int(std::sqrt(double(MaxImagePixels()))); }

void InitialiseLibraryOnce() {
  static const bool initialised = [] {
    heif_init(nullptr);
    heif_register_decoder_plugin(&HevcDecoderPlugin());
    return true;
  }();
  (void)initialised;
}

SharedColourDescription ReadColour(const heif_image_handle* handle) {
  const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
  if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) return nullptr;
  std::vector<std::uint8_t> profile(heif_image_handle_get_raw_color_profile_size(handle));
  if (profile.empty() ||
      heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok) {
    return nullptr;
  }
  return ColourFromIcc(profile.data(), profile.size());
}

using HeifPicture = std::unique_ptr<heif_image, HeifImageDeleter>;

// The primary image's item read from the file (no picture decoded yet).
struct Primary {
  std::unique_ptr<heif_context, ContextDeleter> context;
  std::unique_ptr<heif_image_handle, HandleDeleter> handle;
  bool hasAlpha = false;
};

// None when the file is broken or its image larger than the program accepts.
std::optional<Primary> ReadPrimary(ByteSpan data) {
  InitialiseLibraryOnce();
  Primary primary;
  primary.context.reset(heif_context_alloc());
  if (!primary.context) return std::nullopt;
  heif_context* context = primary.context.get();
  heif_context_set_maximum_image_size_limit(context, MaxSide());
  heif_context_set_max_decoding_threads(
      context, int(std::clamp(std::thread::hardware_concurrency(), 1u, 64u)));
  if (heif_context_read_from_memory_without_copy(context, data.data(), data.size(), nullptr).code !=
      heif_error_Ok) {
    return std::nullopt;
  }
  heif_image_handle* handle = nullptr;
  if (heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok)
    return std::nullopt;
  primary.handle.reset(handle);
  if (!IsAcceptableImageSize(heif_image_handle_get_width(handle),
                             heif_image_handle_get_height(handle)) ||
      !IsAcceptableImageSize(heif_image_handle_get_ispe_width(handle),
                             heif_image_handle_get_ispe_height(handle))) {
    return std::nullopt;
  }
  primary.hasAlpha = heif_image_handle_has_alpha_channel(handle) != 0;
  return primary;
}

// The decoded picture: 8-bit R, G, B(, A) interleaved, as the file asks it to be shown.
struct Picture {
  HeifPicture image;
  const std::uint8_t* plane = nullptr;
  int stride = 0;
  int width = 0;
  int height = 0;
};

std::optional<Picture> DecodePicture(const Primary& primary) {
  std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
  if (!options) return std::nullopt;
  options->convert_hdr_to_8bit = 1;
  heif_image* decoded = nullptr;
  if (heif_decode_image(
          primary.handle.get(), &decoded, heif_colorspace_RGB,
          primary.hasAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
          options.get())
          .code != heif_error_Ok) {
    return std::nullopt;
  }
  Picture picture;
  picture.image.reset(decoded);
  picture.width = heif_image_get_width(decoded, heif_channel_interleaved);
  picture.height = heif_image_get_height(decoded, heif_channel_interleaved);
  picture.plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &picture.stride);
  // A picture of another size than the item declares is damage.
  if (picture.plane == nullptr ||
      picture.width != heif_image_handle_get_width(primary.handle.get()) ||
      picture.height != heif_image_handle_get_height(primary.handle.get()) ||
      picture.stride < picture.width * (primary.hasAlpha ? 4 : 3)) {
    return std::nullopt;
  }
  return picture;
}

// The primary item's size as the decoder delivers it: cropped, turned and mirrored. Only the
// file's structure is read.
std::optional<std::pair<int, int>> HeifDeclaredSize(ByteSpan data) {
  if (!RecognisesHeif(data)) return std::nullopt;
  const std::optional<Primary> primary = ReadPrimary(data);
  if (!primary) return std::nullopt;
  return std::make_pair(heif_image_handle_get_width(primary->handle.get()),
                        heif_image_handle_get_height(primary->handle.get()));
}

// Row y of the picture as our pixels.
void ConvertRow(const Picture& picture, bool has_alpha, int y, Pixel* out) {
  const std::uint8_t* row = picture.plane + std::size_t(y) * std::size_t(picture.stride);
  if (has_alpha) {
    RgbaToPixels(row, out, picture.width);
  } else {
    RgbToPixels(row, out, picture.width);
  }
}

std::optional<Image> DecodeHeif(ByteSpan data, DecodeProgress* progress) {
  std::optional<Primary> primary = ReadPrimary(data);
  if (!primary || (progress != nullptr && progress->StopRequested())) return std::nullopt;
  const std::optional<Picture> picture = DecodePicture(*primary);
  if (!picture || (progress != nullptr && progress->StopRequested())) return std::nullopt;
  auto image =
      Image::CreateUninitialised(picture->width, picture->height, primary->hasAlpha ? 32 : 24);
  if (!image) return std::nullopt;
  for (int y = 0; y < picture->height; ++y)
    ConvertRow(*picture, primary->hasAlpha, y, image->Row(y));
  image->SetColour(ReadColour(primary->handle.get()));
  return image;
}

// The picture's rows go into the shrink as they are converted, which a thread of the shrink's
// own resamples meanwhile: the full-size image is never made.
std::optional<ShrunkImage> DecodeHeifShrunk(ByteSpan data, const ShrinkRequest& request) {
  if (!RecognisesHeif(data)) return std::nullopt;
  std::optional<Primary> primary = ReadPrimary(data);
  if (!primary) return std::nullopt;
  // The item's size is the picture's, turned and cropped as the file asks; an image that is not
  // shrunk is left to the whole decode before any work is done.
  if (!RequestedShrinkSize(request, heif_image_handle_get_width(primary->handle.get()),
                           heif_image_handle_get_height(primary->handle.get()))) {
    return std::nullopt;
  }
  const std::optional<Picture> picture = DecodePicture(*primary);
  if (!picture) return std::nullopt;
  const std::optional<std::pair<int, int>> size =
      RequestedShrinkSize(request, picture->width, picture->height);
  if (!size) return std::nullopt;
  std::unique_ptr<ShrinkingRows> rows = ShrinkingRows::Create(
      picture->width, picture->height, *size, primary->hasAlpha, kShrinkBatch, request);
  if (!rows) return std::nullopt;
  for (int y = 0; y < picture->height; ++y) {
    if (y % kShrinkBatch == 0 && rows->StopRequested()) return std::nullopt;
    ConvertRow(*picture, primary->hasAlpha, y, rows->Row(y));
    if ((y + 1) % kShrinkBatch == 0) rows->RowsDone(y + 1);
  }
  rows->RowsDone(picture->height);
  std::optional<ShrunkImage> shrunk = rows->Finish(picture->height, 0, primary->hasAlpha ? 32 : 24);
  if (shrunk) shrunk->image.SetColour(ReadColour(primary->handle.get()));
  return shrunk;
}

}  // namespace

const ImageDecoder kHeifDecoder =
    MakeLibraryDecoder<DecodeHeif, HeifDeclaredSize, DecodeHeifShrunk>("heif", RecognisesHeif);

}  // namespace vexlor
