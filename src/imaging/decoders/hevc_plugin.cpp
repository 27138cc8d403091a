/*
 * Plugs libde265 into libheif as its HEVC decoder, with kPlugin bundling the callbacks. Each
 * decoder handle is a de265_decoder_context passed around as void*. PushData feeds it NAL units
 * one at a time. DecodeImage flushes the context and runs it until a picture appears, then
 * CopyPicture copies that picture's planes row by row into a new heif_image. Failures come back as
 * heif_error values whose messages are literals or libde265's error text.
 */
#include "imaging/decoders/hevc_plugin.h"

#include <libde265/de265.h>
#include <libheif/heif_plugin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>

namespace vexlor {

namespace {

constexpr heif_error kOk = {heif_error_Ok, heif_suberror_Unspecified, "Success"};

// Callers pass string literals or libde265's error text, since heif_error only points at its
// message.
heif_error Failure(heif_error_code code, const char* message) {
  return {code, heif_suberror_Unspecified, message};
}

// hardware_concurrency may report 0 when it cannot tell, which the clamp raises to 1; a 32-core
// machine gets 16 workers.
int WorkerThreads() { return int(std::clamp(std::thread::hardware_concurrency(), 1u, 16u)); }

const char* PluginName() { return "libde265, one worker per core"; }

void InitPlugin() { de265_init(); }

void DeinitPlugin() { de265_free(); }

// Above libheif's own libde265 decoder, which answers 100.
int SupportsFormat(heif_compression_format format) {
  return format == heif_compression_HEVC ? 200 : 0;
}

heif_error NewDecoder(void** decoder) {
  de265_decoder_context* context = de265_new_decoder();
  if (context == nullptr) return Failure(heif_error_Memory_allocation_error, "no HEVC decoder");
  // Without its workers (no threads to be had) the decoder decodes on the calling thread.
  de265_start_worker_threads(context, WorkerThreads());
  *decoder = context;
  return kOk;
}

void FreeDecoder(void* decoder) {
  de265_free_decoder(static_cast<de265_decoder_context*>(decoder));
}

// libheif hands over NAL units, each after its size in four big-endian bytes.
heif_error PushData(void* decoder, const void* data, size_t size) {
  auto* context = static_cast<de265_decoder_context*>(decoder);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t at = 0; at < size;) {
    // A buffer that ends inside a size prefix is refused rather than read past its end.
    if (size - at < 4) return Failure(heif_error_Decoder_plugin_error, "cut NAL size");
    // Example: the bytes 00 00 01 2C give a length of 300.
    const std::size_t length = (std::size_t(bytes[at]) << 24) | (std::size_t(bytes[at + 1]) << 16) |
                               (std::size_t(bytes[at + 2]) << 8) | std::size_t(bytes[at + 3]);
    at += 4;
    // Comparing against the bytes left, rather than computing at + length, keeps the sum from
    // wrapping; the INT32_MAX bound keeps the int cast for de265_push_NAL exact.
    if (length > size - at || length > std::size_t(INT32_MAX))
      return Failure(heif_error_Decoder_plugin_error, "cut NAL unit");
    if (de265_push_NAL(context, bytes + at, int(length), 0, nullptr) != DE265_OK)
      return Failure(heif_error_Decoder_plugin_error, "NAL unit refused");
    at += length;
  }
  return kOk;
}

// Monochrome overrides the YCbCr default set above; any other chroma value gives false and leaves
// layout unset.
bool ChromaOf(de265_chroma chroma, heif_colorspace& colorspace, heif_chroma& layout) {
  colorspace = heif_colorspace_YCbCr;
  switch (chroma) {
    case de265_chroma_mono:
      colorspace = heif_colorspace_monochrome;
      layout = heif_chroma_monochrome;
      return true;
    case de265_chroma_420: layout = heif_chroma_420; return true;
    case de265_chroma_422: layout = heif_chroma_422; return true;
    case de265_chroma_444: layout = heif_chroma_444; return true;
  }
  return false;
}

// The decoded planes copied into an image of libheif's, which then converts and turns it.
heif_error CopyPicture(const de265_image* picture, heif_image** out) {
  heif_colorspace colorspace{};
  heif_chroma chroma{};
  if (!ChromaOf(de265_get_chroma_format(picture), colorspace, chroma))
    return Failure(heif_error_Unsupported_feature, "unknown chroma format");
  heif_image* image = nullptr;
  heif_error error =
      heif_image_create(de265_get_image_width(picture, 0), de265_get_image_height(picture, 0),
                        colorspace, chroma, &image);
  if (error.code != heif_error_Ok) return error;
  const heif_channel channels[] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
  const int planes = colorspace == heif_colorspace_monochrome ? 1 : 3;
  for (int c = 0; c < planes; ++c) {
    const int width = de265_get_image_width(picture, c);
    const int height = de265_get_image_height(picture, c);
    const int depth = de265_get_bits_per_pixel(picture, c);
    // An error from adding the plane is carried to the check below, which releases the image
    // before returning that error.
    error = heif_image_add_plane(image, channels[c], width, height, depth);
    int from_stride = 0;
    const std::uint8_t* from = de265_get_image_plane(picture, c, &from_stride);
    int to_stride = 0;
    std::uint8_t* to = error.code == heif_error_Ok
                           ? heif_image_get_plane(image, channels[c], &to_stride)
                           : nullptr;
    if (from == nullptr || to == nullptr) {
      heif_image_release(image);
      return error.code != heif_error_Ok ? error
                                         : Failure(heif_error_Decoder_plugin_error, "no plane");
    }
    // Only the visible pixels of each row are copied, because the two strides may include
    // different padding. Samples deeper than 8 bits take two bytes, so a 10-bit plane 100 wide
    // copies 200 bytes per row.
    const std::size_t row_bytes = std::size_t(width) * (depth > 8 ? 2 : 1);
    for (int y = 0; y < height; ++y) {
      std::memcpy(to + std::size_t(y) * std::size_t(to_stride),
                  from + std::size_t(y) * std::size_t(from_stride), row_bytes);
    }
  }
  *out = image;
  return kOk;
}

// Decodes what was pushed to its first picture.
heif_error DecodeImage(void* decoder, heif_image** out) {
  auto* context = static_cast<de265_decoder_context*>(decoder);
  if (de265_flush_data(context) != DE265_OK)
    return Failure(heif_error_Decoder_plugin_error, "HEVC data refused");
  // more starts at 1 so the loop is entered; libde265 clears it once nothing is left to decode.
  // Waiting for input is not fatal here, since the flushed data is all there is.
  for (int more = 1; more != 0;) {
    more = 0;
    const de265_error error = de265_decode(context, &more);
    if (error != DE265_OK && error != DE265_ERROR_WAITING_FOR_INPUT_DATA)
      return Failure(heif_error_Decoder_plugin_error, de265_get_error_text(error));
    // Only the first picture out is taken.
    if (const de265_image* picture = de265_get_next_picture(context)) {
      try {
        return CopyPicture(picture, out);
      } catch (const std::bad_alloc&) {
        return Failure(heif_error_Memory_allocation_error, "out of memory");
      }
    }
  }
  return Failure(heif_error_Decoder_plugin_error, "no picture decoded");
}

const heif_decoder_plugin kPlugin = {
    .plugin_api_version = 1,
    .get_plugin_name = PluginName,
    .init_plugin = InitPlugin,
    .deinit_plugin = DeinitPlugin,
    .does_support_format = SupportsFormat,
    .new_decoder = NewDecoder,
    .free_decoder = FreeDecoder,
    .push_data = PushData,
    .decode_image = DecodeImage,
    .set_strict_decoding = nullptr,
    .id_name = nullptr,
};

}  // namespace

const heif_decoder_plugin& HevcDecoderPlugin() { return kPlugin; }

}  // namespace vexlor
