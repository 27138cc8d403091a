// HEIF and HEIC through libheif: the primary image only (HEVC or AV1 coded, a single picture or
// a grid of tiles), with its alpha. libheif applies the item's crop, rotation and mirroring
// itself, once.

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "imaging/decode_progress.h"
#include "imaging/decoders/decoded_rows.h"
#include "imaging/decoders/decoders.h"
#include "imaging/decoders/file_type_brands.h"
#include "imaging/decoders/hevc_plugin.h"
#include "imaging/decoders/library_decoder.h"

namespace vexlor {

namespace {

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

// The decoded picture (8-bit R, G, B or R, G, B, A, interleaved) as our pixels.
std::optional<Image> ToImage(const heif_image* picture, bool has_alpha) {
  const int width = heif_image_get_width(picture, heif_channel_interleaved);
  const int height = heif_image_get_height(picture, heif_channel_interleaved);
  int stride = 0;
  const std::uint8_t* plane =
      heif_image_get_plane_readonly(picture, heif_channel_interleaved, &stride);
  if (plane == nullptr || !IsAcceptableImageSize(width, height) || width <= 0 || height <= 0)
    return std::nullopt;
  if (stride < width * (has_alpha ? 4 : 3)) return std::nullopt;
  auto image = Image::CreateUninitialised(width, height, has_alpha ? 32 : 24);
  if (!image) return std::nullopt;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = plane + std::size_t(y) * std::size_t(stride);
    if (has_alpha) {
      RgbaToPixels(row, image->Row(y), width);
    } else {
      RgbToPixels(row, image->Row(y), width);
    }
  }
  return image;
}

std::optional<Image> DecodeHeif(ByteSpan data, DecodeProgress* progress) {
  InitialiseLibraryOnce();
  std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
  if (!context) return std::nullopt;
  heif_context_set_maximum_image_size_limit(context.get(), MaxSide());
  heif_context_set_max_decoding_threads(
      context.get(), int(std::clamp(std::thread::hardware_concurrency(), 1u, 64u)));
  if (heif_context_read_from_memory_without_copy(context.get(), data.data(), data.size(), nullptr)
          .code != heif_error_Ok) {
    return std::nullopt;
  }
  heif_image_handle* primary = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
    return std::nullopt;
  std::unique_ptr<heif_image_handle, HandleDeleter> handle(primary);
  if (!IsAcceptableImageSize(heif_image_handle_get_width(primary),
                             heif_image_handle_get_height(primary)) ||
      !IsAcceptableImageSize(heif_image_handle_get_ispe_width(primary),
                             heif_image_handle_get_ispe_height(primary))) {
    return std::nullopt;
  }
  if (progress != nullptr && progress->StopRequested()) return std::nullopt;
  const bool has_alpha = heif_image_handle_has_alpha_channel(primary) != 0;
  std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
  if (!options) return std::nullopt;
  options->convert_hdr_to_8bit = 1;
  heif_image* decoded = nullptr;
  if (heif_decode_image(primary, &decoded, heif_colorspace_RGB,
                        has_alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                        options.get())
          .code != heif_error_Ok) {
    return std::nullopt;
  }
  std::unique_ptr<heif_image, HeifImageDeleter> picture(decoded);
  if (progress != nullptr && progress->StopRequested()) return std::nullopt;
  std::optional<Image> image = ToImage(decoded, has_alpha);
  if (!image) return std::nullopt;
  image->SetColour(ReadColour(primary));
  return image;
}

}  // namespace

const ImageDecoder kHeifDecoder = MakeLibraryDecoder<DecodeHeif>("heif", RecognisesHeif);

}  // namespace vexlor
