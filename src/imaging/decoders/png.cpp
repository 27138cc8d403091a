// PNG through libpng, read from memory. libpng reports errors by longjmp, so the functions
// that call it keep only trivially destructible locals; the image lives in the caller's frame.

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "imaging/decoders/decoders.h"

namespace vexlor {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool RecognisesPng(ByteSpan data) {
  return data.size() >= sizeof(kPngSignature) &&
         std::memcmp(data.data(), kPngSignature, sizeof(kPngSignature)) == 0;
}

struct MemoryReader {
  ByteSpan data;
  std::size_t offset = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader->data.size() - reader->offset) png_error(png, "unexpected end of data");
  std::memcpy(out, reader->data.data() + reader->offset, length);
  reader->offset += length;
}

[[noreturn]] void LongjmpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// Owns libpng's read structures for the length of one decode.
class PngReadHandle {
 public:
  PngReadHandle() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, LongjmpOnError, IgnoreWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngReadHandle() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  PngReadHandle(const PngReadHandle&) = delete;
  PngReadHandle& operator=(const PngReadHandle&) = delete;

  bool Valid() const { return png_ && info_; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// Bits per pixel the program reports for the file: its own depth for opaque palette and grey
// files of up to 8 bits, else 24, or 32 when it has transparency (an alpha channel or tRNS),
// so that saving keeps what the image holds.
int SourceDepthOf(int color_type, int bit_depth, bool has_alpha) {
  if (has_alpha) return 32;
  const bool indexed_or_grey = color_type == PNG_COLOR_TYPE_PALETTE || color_type == PNG_COLOR_TYPE_GRAY;
  if (indexed_or_grey && bit_depth <= 8) return bit_depth;
  return 24;
}

// Every transformation lands in 4 bytes per pixel, B, G, R, A, which is our Pixel in memory.
void RequestBgraRows(png_structp png, int color_type, int bit_depth, bool has_alpha) {
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8 bits, tRNS to alpha
  if (bit_depth == 16) png_set_scale_16(png);
  if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  png_set_bgr(png);
  if (!has_alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
}

// Reads the whole file into `image`; false when libpng reports an error or the image is not
// one we accept. No local here may need a destructor (see the note at the top).
bool ReadPng(const PngReadHandle& handle, MemoryReader& reader, std::optional<Image>& image) {
  png_structp png = handle.png();
  png_infop info = handle.info();
  if (setjmp(png_jmpbuf(png))) return false;

  png_set_read_fn(png, &reader, ReadFromMemory);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int color_type = png_get_color_type(png, info);
  const int bit_depth = png_get_bit_depth(png, info);
  if (!IsAcceptableImageSize(width, height)) return false;

  const bool has_alpha = (color_type & PNG_COLOR_MASK_ALPHA) != 0 ||
                         png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  RequestBgraRows(png, color_type, bit_depth, has_alpha);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t(width) * sizeof(Pixel)) return false;

  image = Image::CreateUninitialised(int(width), int(height), has_alpha ? 32 : 24);
  if (!image) return false;
  image->SetSourceDepth(SourceDepthOf(color_type, bit_depth, has_alpha));
  // Each pass of an interlaced file fills in its own pixels of the rows the earlier passes
  // wrote, so the rows go straight into the image's pixels in every pass.
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, reinterpret_cast<png_bytep>(image->Row(int(y))), nullptr);
    }
  }
  // The chunks after the image data are not needed, so a file cut short after its last row
  // still shows.
  return true;
}

std::optional<Image> DecodePng(ByteSpan data) {
  try {
    PngReadHandle handle;
    if (!handle.Valid()) return std::nullopt;
    MemoryReader reader{data};
    std::optional<Image> image;
    if (!ReadPng(handle, reader, image)) return std::nullopt;
    return image;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace

const ImageDecoder kPngDecoder{"png", RecognisesPng, DecodePng};

}  // namespace vexlor
