// JPEG 2000 through OpenJPEG from memory: JP2 files and raw J2K codestreams.

#include <openjpeg.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "imaging/decoders/decoders.h"

namespace vexlor {

namespace {

// IsJp2 compares this as a prefix. When it matches, DecodeWith opens the codec for the JP2
// container; otherwise it opens the raw codestream codec.
constexpr std::uint8_t kJp2Signature[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50,
                                          0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
// Only RecognisesJpeg2000 uses this prefix. Decoding falls back to the codestream codec whenever
// the JP2 prefix is absent.
constexpr std::uint8_t kJ2kSignature[] = {0xFF, 0x4F, 0xFF, 0x51};

// Data shorter than the prefix is false, so std::equal never reads past the end of `data`.
bool StartsWith(ByteSpan data, ByteSpan prefix) {
  return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
}

bool IsJp2(ByteSpan data) { return StartsWith(data, kJp2Signature); }
bool IsJ2k(ByteSpan data) { return StartsWith(data, kJ2kSignature); }

// --- reading from memory -----------------------------------------------------------------

struct MemoryStream {
  // The bytes OpenJPEG reads through the callbacks below. The span must stay valid for as long as
  // the stream exists.
  ByteSpan data;
  // Offset of the next byte to read. All three callbacks keep it within 0..data.size().
  std::size_t position = 0;
};

// Copies at most the bytes left, so a request near the end comes back short rather than failing.
// E.g. size 10, position 8 and a request for 16 copies 2 bytes.
OPJ_SIZE_T ReadStream(void* buffer, OPJ_SIZE_T size, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  // OpenJPEG reads (OPJ_SIZE_T)-1 as end of stream, not as a byte count.
  if (stream->position >= stream->data.size()) return OPJ_SIZE_T(-1);  // end of stream
  const std::size_t count = std::min<std::size_t>(size, stream->data.size() - stream->position);
  std::memcpy(buffer, stream->data.data() + stream->position, count);
  stream->position += count;
  return count;
}

OPJ_OFF_T SkipStream(OPJ_OFF_T count, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  const auto size = OPJ_OFF_T(stream->data.size());
  const auto position = OPJ_OFF_T(stream->position);
  OPJ_OFF_T target = 0;
  // The count is compared with the room left, so position + count is only formed when it lies in
  // range. E.g. size 100, position 90 and count 20 gives target 100 and returns 10. Going back
  // past the start stops at 0.
  if (count >= size - position)
    target = size;
  else if (count < -position)
    target = 0;
  else
    target = position + count;
  stream->position = std::size_t(target);
  return target - position;
}

OPJ_BOOL SeekStream(OPJ_OFF_T offset, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  // Offsets beyond the end are refused, but seeking to the end itself is allowed.
  if (offset < 0 || std::uint64_t(offset) > stream->data.size()) return OPJ_FALSE;
  stream->position = std::size_t(offset);
  return OPJ_TRUE;
}

// Serves as the info, warning and error handler so the library prints nothing. Failures still show
// in the return values.
void IgnoreMessage(const char*, void*) {}

// These deleters let Codec, Stream and DecodedImage free the OpenJPEG objects on every return
// path, including the bad_alloc catch in DecodeWith.
struct CodecCloser {
  void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamCloser {
  void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageCloser {
  void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
using Codec = std::unique_ptr<opj_codec_t, CodecCloser>;
using Stream = std::unique_ptr<opj_stream_t, StreamCloser>;
using DecodedImage = std::unique_ptr<opj_image_t, ImageCloser>;

// The stream reads `source` by pointer, so `source` must outlive it. DecodeWith declares `source`
// first, so it is destroyed last. The nullptr free function means the stream never frees `source`.
Stream OpenStream(MemoryStream& source) {
  // 1 << 16 is the stream's buffer size in bytes, and OPJ_TRUE makes it an input stream.
  Stream stream(opj_stream_create(1 << 16, OPJ_TRUE));
  if (!stream) return nullptr;
  opj_stream_set_user_data(stream.get(), &source, nullptr);
  opj_stream_set_user_data_length(stream.get(), source.data.size());
  opj_stream_set_read_function(stream.get(), ReadStream);
  opj_stream_set_skip_function(stream.get(), SkipStream);
  opj_stream_set_seek_function(stream.get(), SeekStream);
  return stream;
}

// None when the library cannot create the codec or set it up.
Codec OpenCodec(bool jp2) {
  Codec codec(opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  if (!codec) return nullptr;
  opj_set_info_handler(codec.get(), IgnoreMessage, nullptr);
  opj_set_warning_handler(codec.get(), IgnoreMessage, nullptr);
  opj_set_error_handler(codec.get(), IgnoreMessage, nullptr);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  // Default parameters decode every component at full resolution. DecodeWith and its `prepare`
  // narrow this later.
  if (!opj_setup_decoder(codec.get(), &parameters)) return nullptr;
  // A codestream cut short is broken, not an image with missing detail.
  opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE);
  return codec;
}

// --- converting to our pixels ------------------------------------------------------------

constexpr unsigned kMaxChannels = 4;

// One component sampled at every output pixel (nearest neighbour for subsampled components),
// scaled to 8 bits.
class Channel {
 public:
  // False when the component's data does not match the image it belongs to.
  bool Init(const opj_image_t& image, const opj_image_comp_t& comp, int width) {
    // Rejects a component with no samples, a zero step (which would divide by zero below), a
    // precision outside 1..31, or more samples than MaxImagePixels allows.
    if (!comp.data || comp.w == 0 || comp.h == 0 || comp.dx == 0 || comp.dy == 0 ||
        comp.prec == 0 || comp.prec > 31 || std::uint64_t(comp.w) * comp.h > MaxImagePixels())
      return false;
    comp_ = &comp;
    image_ = &image;
    // Each output column is mapped to a sample index once here, so At does no division per pixel.
    columns_.resize(std::size_t(width));
    for (int x = 0; x < width; ++x)
      columns_[std::size_t(x)] = Clamp((std::int64_t(image.x0) + x) / comp.dx, comp.x0, comp.w);
    const std::int64_t max = (std::int64_t(1) << comp.prec) - 1;
    // Signed samples are shifted up by half their range, e.g. 8-bit -128..127 becomes 0..255.
    offset_ = comp.sgnd ? (std::int64_t(1) << (comp.prec - 1)) : 0;
    max_ = max;
    return true;
  }

  // The row of component samples that output row y uses.
  const OPJ_INT32* Row(int y) const {
    // The same mapping as the columns, applied vertically. The clamp keeps rows at the edges
    // inside the component.
    const std::size_t row = Clamp((std::int64_t(image_->y0) + y) / comp_->dy, comp_->y0, comp_->h);
    return comp_->data + row * comp_->w;
  }

  std::uint8_t At(const OPJ_INT32* row, int x) const {
    const std::int64_t v =
        std::clamp<std::int64_t>(row[columns_[std::size_t(x)]] + offset_, 0, max_);
    // With 8 or more bits, the top 8 bits are kept, e.g. 12-bit 4095 >> 4 = 255. Fewer bits are
    // stretched to 0..255, e.g. 1-bit 1 gives 1 * 255 / 1 = 255.
    if (comp_->prec >= 8) return std::uint8_t(v >> (comp_->prec - 8));
    return std::uint8_t(v * 255 / max_);
  }

 private:
  // Index relative to `first`, clamped to 0..count-1. Init has already made sure that count is at
  // least 1.
  static std::size_t Clamp(std::int64_t sample, std::uint32_t first, std::uint32_t count) {
    return std::size_t(std::clamp<std::int64_t>(sample - first, 0, std::int64_t(count) - 1));
  }

  // These point into the decoded opj_image_t, which must outlive the Channel.
  const opj_image_comp_t* comp_ = nullptr;
  const opj_image_t* image_ = nullptr;
  std::vector<std::size_t> columns_;
  std::int64_t offset_ = 0;
  std::int64_t max_ = 255;
};

// Adding 0.5 makes the cast round to nearest instead of truncating.
std::uint8_t ClampByte(double v) { return std::uint8_t(std::clamp(v + 0.5, 0.0, 255.0)); }

// Full-range YCbCr to RGB as used with JPEG, with Cb and Cr centred on 128.
Pixel YccToPixel(unsigned y, unsigned cb, unsigned cr, unsigned a) {
  const double Y = y, Cb = double(cb) - 128.0, Cr = double(cr) - 128.0;
  return MakePixel(ClampByte(Y + 1.402 * Cr), ClampByte(Y - 0.344136 * Cb - 0.714136 * Cr),
                   ClampByte(Y + 1.772 * Cb), a);
}

// Chroma stored at a lower resolution than luma means YCbCr, even where the file does not
// say so.
bool IsYcc(const opj_image_t& image, unsigned channels) {
  if (channels < 3) return false;
  if (image.color_space == OPJ_CLRSPC_SYCC) return true;
  // Only an unspecified colour space is guessed at. comps[1] exists because channels is at least 3
  // here.
  return image.color_space == OPJ_CLRSPC_UNSPECIFIED && image.comps[1].dx != 1;
}

std::optional<Image> ToImage(const opj_image_t& decoded) {
  if (decoded.x1 <= decoded.x0 || decoded.y1 <= decoded.y0 || decoded.numcomps == 0)
    return std::nullopt;
  // Capped at 2^30 so the int cast cannot wrap. IsAcceptableImageSize then gives the real verdict.
  const int width = int(std::min<std::uint32_t>(decoded.x1 - decoded.x0, 1u << 30));
  const int height = int(std::min<std::uint32_t>(decoded.y1 - decoded.y0, 1u << 30));
  if (!IsAcceptableImageSize(width, height)) return std::nullopt;

  // Past four components only the first four are read, matching the ones DecodeWith asks to
  // decode.
  const unsigned channels = std::min(decoded.numcomps, kMaxChannels);
  Channel channel[kMaxChannels];
  int sourceDepth = 0;
  for (unsigned c = 0; c < channels; ++c) {
    if (!channel[c].Init(decoded, decoded.comps[c], width)) return std::nullopt;
    // The sum of component precisions, e.g. three 8-bit components give 24.
    sourceDepth += int(decoded.comps[c].prec);
  }
  // One or two channels are grey. With two or four channels, the last one is alpha.
  const bool gray = channels < 3;
  const bool hasAlpha = channels == 2 || channels == 4;
  const bool ycc = IsYcc(decoded, channels);

  auto image = Image::CreateUninitialised(width, height, hasAlpha ? 32 : 24);
  if (!image) return std::nullopt;
  const OPJ_INT32* rows[kMaxChannels] = {};
  for (int y = 0; y < height; ++y) {
    // Each channel's source row is looked up once per output row, not once per pixel.
    for (unsigned c = 0; c < channels; ++c) rows[c] = channel[c].Row(y);
    Pixel* out = image->Row(y);
    for (int x = 0; x < width; ++x) {
      const unsigned a = hasAlpha ? channel[channels - 1].At(rows[channels - 1], x) : 255;
      const unsigned v0 = channel[0].At(rows[0], x);
      if (gray) {
        out[x] = MakePixel(v0, v0, v0, a);
        continue;
      }
      const unsigned v1 = channel[1].At(rows[1], x), v2 = channel[2].At(rows[2], x);
      out[x] = ycc ? YccToPixel(v0, v1, v2, a) : MakePixel(v0, v1, v2, a);
    }
  }
  image->SetSourceDepth(sourceDepth);
  return image;
}

OPJ_UINT32 CeilDivPow2(OPJ_UINT32 v, OPJ_UINT32 factor) {
  // Division by 2^factor, rounded up: e.g. v 5 with factor 1 gives (5 + 1) >> 1 = 3. The sum is
  // widened to 64 bits so it cannot wrap.
  return OPJ_UINT32((std::uint64_t(v) + (std::uint64_t(1) << factor) - 1) >> factor);
}

// After a decode with levels dropped the components hold the smaller image while the image's
// own area is still the whole one: the area is made the smaller one, which the components'
// origins follow, so that ToImage reads them as it reads a whole image.
void UseReducedArea(opj_image_t& image, OPJ_UINT32 factor) {
  image.x0 = CeilDivPow2(image.x0, factor);
  image.y0 = CeilDivPow2(image.y0, factor);
  image.x1 = CeilDivPow2(image.x1, factor);
  image.y1 = CeilDivPow2(image.y1, factor);
  for (OPJ_UINT32 c = 0; c < image.numcomps; ++c) {
    opj_image_comp_t& comp = image.comps[c];
    // Components with a zero step are left alone; Channel::Init rejects them later.
    if (comp.dx == 0 || comp.dy == 0) continue;
    // The component origin becomes the new area origin divided by its step, rounded up.
    comp.x0 = (image.x0 + comp.dx - 1) / comp.dx;
    comp.y0 = (image.y0 + comp.dy - 1) / comp.dy;
  }
}

// Reads the header, lets `prepare` set the codec up for the image it describes (giving the
// number of resolution levels dropped, none for no decode), decodes and converts; none when
// any step fails.
template <typename Prepare>
std::optional<Image> DecodeWith(ByteSpan data, Prepare prepare) {
  // An allocation failure anywhere in the decode ends as none instead of escaping.
  try {
    MemoryStream source{data};
    Stream stream = OpenStream(source);
    Codec codec = OpenCodec(IsJp2(data));
    if (!stream || !codec) return std::nullopt;
    opj_image_t* header = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &header)) {
      // The partial header is not yet owned by `image`, so it is freed here.
      opj_image_destroy(header);
      return std::nullopt;
    }
    DecodedImage image(header);
    // The declared size is checked before any sample is decoded, so an oversized image is refused
    // early.
    if (!image || image->numcomps == 0 || image->x1 <= image->x0 || image->y1 <= image->y0 ||
        !IsAcceptableImageSize(std::int64_t(image->x1) - image->x0,
                               std::int64_t(image->y1) - image->y0))
      return std::nullopt;
    // Only the first four components are decoded; the rest are never worked on.
    if (image->numcomps > kMaxChannels) {
      const OPJ_UINT32 wanted[kMaxChannels] = {0, 1, 2, 3};
      if (!opj_set_decoded_components(codec.get(), kMaxChannels, wanted, OPJ_FALSE))
        return std::nullopt;
    }
    // `prepare` sees the header and can set up the codec before decoding. A none from it skips the
    // decode entirely.
    const std::optional<OPJ_UINT32> factor = prepare(*codec, *image);
    if (!factor) return std::nullopt;
    // With strict mode set, a truncated codestream fails in one of these two calls.
    if (!opj_decode(codec.get(), stream.get(), image.get()) ||
        !opj_end_decompress(codec.get(), stream.get()))
      return std::nullopt;
    // With factor 0 the area already matches the components.
    if (*factor > 0) UseReducedArea(*image, *factor);
    return ToImage(*image);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<Image> DecodeJpeg2000(ByteSpan data) {
  // Factor 0 keeps every resolution level.
  return DecodeWith(data, [](opj_codec_t&, opj_image_t&) { return std::optional<OPJ_UINT32>(0); });
}

// --- reduced resolution -------------------------------------------------------------------

// How many resolution levels every component of the main header has; 1 when unknown.
OPJ_UINT32 ResolutionLevels(opj_codec_t& codec, const opj_image_t& image) {
  // This needs the header read first, which DecodeWith does before it calls `prepare`.
  opj_codestream_info_v2_t* info = opj_get_cstr_info(&codec);
  if (info == nullptr) return 1;
  OPJ_UINT32 levels = 0;
  if (info->m_default_tile_info.tccp_info != nullptr) {
    // Takes the minimum over components, since the factor must suit every component.
    for (OPJ_UINT32 c = 0; c < image.numcomps && c < info->nbcomps; ++c) {
      const OPJ_UINT32 n = info->m_default_tile_info.tccp_info[c].numresolutions;
      levels = c == 0 ? n : std::min(levels, n);
    }
  }
  opj_destroy_cstr_info(&info);
  // At least 1, so `levels - 1` in CoveringFactor never wraps.
  return std::max<OPJ_UINT32>(levels, 1);
}

// The image's size with `factor` resolution levels dropped (each halving it, rounded up).
std::pair<int, int> ReducedSize(const opj_image_t& image, OPJ_UINT32 factor) {
  // Rounds the same way as UseReducedArea, so this size matches what ToImage later gets.
  return {int(CeilDivPow2(image.x1, factor) - CeilDivPow2(image.x0, factor)),
          int(CeilDivPow2(image.y1, factor) - CeilDivPow2(image.y0, factor))};
}

// The most levels that can be dropped with the result still covering the bounds and below
// them; 0 when none.
OPJ_UINT32 CoveringFactor(const opj_image_t& image, OPJ_UINT32 levels,
                          const ReduceRequest::Bounds& bounds) {
  // Tries the largest factor (the smallest image) first. E.g. 4000×3000 with six levels and cover
  // 200×150: factor 5 gives 125×94, too small, and factor 4 gives 250×188. The first factor that
  // covers is returned only if it is also below `below`; any smaller factor would be larger still,
  // so otherwise the answer is 0.
  for (OPJ_UINT32 factor = levels - 1; factor >= 1; --factor) {
    const auto [width, height] = ReducedSize(image, factor);
    if (width < bounds.cover.first || height < bounds.cover.second) continue;
    return width < bounds.below.first && height < bounds.below.second ? factor : 0;
  }
  return 0;
}

std::optional<ReduceRequest::Bounds> RequestedBounds(const ReduceRequest& request, int width,
                                                     int height) {
  try {
    // A missing callback or a stop requested before decoding ends the reduced decode.
    if (!request.boundsFor || (request.stopRequested && request.stopRequested()))
      return std::nullopt;
    return request.boundsFor(width, height);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<ShrunkImage> DecodeJpeg2000Reduced(ByteSpan data, const ReduceRequest& request) {
  int fullWidth = 0, fullHeight = 0;
  const auto prepare = [&](opj_codec_t& codec, opj_image_t& header) -> std::optional<OPJ_UINT32> {
    // The full size is taken from the header before any reduction, for the ShrunkImage.
    fullWidth = int(header.x1 - header.x0);
    fullHeight = int(header.y1 - header.y0);
    const std::optional<ReduceRequest::Bounds> bounds =
        RequestedBounds(request, fullWidth, fullHeight);
    if (!bounds) return std::nullopt;
    const OPJ_UINT32 factor = CoveringFactor(header, ResolutionLevels(codec, header), *bounds);
    // Factor 0 means no dropped level fits the bounds, so nothing is decoded here.
    if (factor == 0 || !opj_set_decoded_resolution_factor(&codec, factor)) return std::nullopt;
    return factor;
  };
  std::optional<Image> image = DecodeWith(data, prepare);
  if (!image) return std::nullopt;
  return ShrunkImage{std::move(*image), fullWidth, fullHeight};
}

bool RecognisesJpeg2000(ByteSpan data) { return IsJp2(data) || IsJ2k(data); }

}  // namespace

// Ties the format's name to the signature test, the full decode and the reduced decode; the slots
// given nullptr are left empty.
const ImageDecoder kJpeg2000Decoder{
    "jpeg2000", RecognisesJpeg2000,   DecodeJpeg2000, nullptr, nullptr,
    nullptr,    DecodeJpeg2000Reduced};

}  // namespace vexlor
