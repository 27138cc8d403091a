// PNG through libpng, read from memory. libpng reports errors by longjmp, so the functions
// that call it keep only trivially destructible locals; the image lives in the caller's frame.

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

#include "imaging/colour/file_colours.h"
#include "imaging/decoders/decoders.h"
#include "imaging/libpng_errors.h"
#include "imaging/shrinking_rows.h"

namespace vexlor {

namespace {

// Rows handed to the shrink between reports, and between checks for a stop.
constexpr int kShrinkBatch = 16;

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

// Owns libpng's read structures for the length of one decode.
class PngReadHandle {
 public:
  PngReadHandle() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnPngError, IgnorePngWarning);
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
  const bool indexed_or_grey =
      color_type == PNG_COLOR_TYPE_PALETTE || color_type == PNG_COLOR_TYPE_GRAY;
  if (indexed_or_grey && bit_depth <= 8) return bit_depth;
  return 24;
}

// Every transformation lands in 4 bytes per pixel: B, G, R, A, which is our Pixel in memory,
// or R, G, B, A for a reader that puts R and B in their places itself.
void RequestRows(png_structp png, int color_type, int bit_depth, bool has_alpha,
                 SourceRowOrder order) {
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8 bits, tRNS to alpha
  if (bit_depth == 16) png_set_scale_16(png);
  if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  if (order == SourceRowOrder::kPixels) png_set_bgr(png);
  if (!has_alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
}

// What the header says, and the reading set up to give our pixels.
struct PngLayout {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool hasAlpha = false;
  int sourceDepth = 24;
  int passes = 1;
};

// Reads the header and asks libpng for rows in `order`; false when the image is not one we
// accept. Called only from functions that set the error jump (see the note at the top).
bool ReadHeader(png_structp png, png_infop info, MemoryReader& reader, PngLayout& layout,
                SourceRowOrder order) {
  png_set_read_fn(png, &reader, ReadFromMemory);
  // The CRC of each chunk, which stays checked, already covers every compressed byte; the
  // stream's own Adler-32 over the inflated rows would add nearly a tenth to the decode.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_read_info(png, info);
  layout.width = png_get_image_width(png, info);
  layout.height = png_get_image_height(png, info);
  const int color_type = png_get_color_type(png, info);
  const int bit_depth = png_get_bit_depth(png, info);
  if (!IsAcceptableImageSize(layout.width, layout.height)) return false;

  layout.hasAlpha =
      (color_type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  layout.sourceDepth = SourceDepthOf(color_type, bit_depth, layout.hasAlpha);
  RequestRows(png, color_type, bit_depth, layout.hasAlpha, order);
  layout.passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return png_get_rowbytes(png, info) == std::size_t(layout.width) * sizeof(Pixel);
}

// Reads the whole file into `image`; false when libpng reports an error or the image is not
// one we accept. No local here may need a destructor (see the note at the top).
bool ReadPng(const PngReadHandle& handle, MemoryReader& reader, std::optional<Image>& image) {
  png_structp png = handle.png();
  if (setjmp(png_jmpbuf(png))) return false;
  PngLayout layout;
  if (!ReadHeader(png, handle.info(), reader, layout, SourceRowOrder::kPixels)) return false;

  image =
      Image::CreateUninitialised(int(layout.width), int(layout.height), layout.hasAlpha ? 32 : 24);
  if (!image) return false;
  image->SetSourceDepth(layout.sourceDepth);
  // Each pass of an interlaced file fills in its own pixels of the rows the earlier passes
  // wrote, so the rows go straight into the image's pixels in every pass.
  for (int pass = 0; pass < layout.passes; ++pass) {
    for (png_uint_32 y = 0; y < layout.height; ++y) {
      png_read_row(png, reinterpret_cast<png_bytep>(image->Row(int(y))), nullptr);
    }
  }
  // The chunks after the image data are not needed, so a file cut short after its last row
  // still shows.
  return true;
}

// Reads a file that is not interlaced row by row into a shrink of the size the request asks
// for; false as ReadPng, and when the request leaves the image or is stopped. The rows stay in
// libpng's R, G, B, A order: the shrink's own thread reorders its far fewer output pixels, which
// keeps that pass off the decoding thread. `rows` lives in the caller's frame (see the note at
// the top).
bool ReadPngShrunk(const PngReadHandle& handle, MemoryReader& reader, const ShrinkRequest& request,
                   std::unique_ptr<ShrinkingRows>& rows, int& source_depth) {
  png_structp png = handle.png();
  if (setjmp(png_jmpbuf(png))) return false;
  PngLayout layout;
  if (!ReadHeader(png, handle.info(), reader, layout, SourceRowOrder::kRgbaBytes) ||
      layout.passes != 1) {
    return false;
  }
  const int width = int(layout.width);
  const int height = int(layout.height);
  const std::optional<std::pair<int, int>> size = RequestedShrinkSize(request, width, height);
  if (!size) return false;
  rows = ShrinkingRows::Create(width, height, *size, layout.hasAlpha, kShrinkBatch, request,
                               SourceRowOrder::kRgbaBytes);
  if (!rows) return false;
  source_depth = layout.sourceDepth;
  for (int y = 0; y < height; ++y) {
    if (y % kShrinkBatch == 0 && rows->StopRequested()) return false;
    png_read_row(png, reinterpret_cast<png_bytep>(rows->Row(y)), nullptr);
    if ((y + 1) % kShrinkBatch == 0) rows->RowsDone(y + 1);
  }
  rows->RowsDone(height);
  return true;
}

std::optional<Image> DecodePng(ByteSpan data) {
  try {
    PngReadHandle handle;
    if (!handle.Valid()) return std::nullopt;
    MemoryReader reader{data};
    std::optional<Image> image;
    if (!ReadPng(handle, reader, image)) return std::nullopt;
    image->SetColour(PngFileColour(data));
    return image;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<ShrunkImage> DecodePngShrunk(ByteSpan data, const ShrinkRequest& request) {
  if (!RecognisesPng(data)) return std::nullopt;
  try {
    PngReadHandle handle;
    if (!handle.Valid()) return std::nullopt;
    MemoryReader reader{data};
    std::unique_ptr<ShrinkingRows> rows;
    int source_depth = 24;
    if (!ReadPngShrunk(handle, reader, request, rows, source_depth)) return std::nullopt;
    std::optional<ShrunkImage> shrunk = rows->Finish(rows->Height(), 0, source_depth);
    if (shrunk) shrunk->image.SetColour(PngFileColour(data));
    return shrunk;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// The size in the IHDR chunk, which libpng requires to come first.
std::optional<std::pair<int, int>> PngDeclaredSize(ByteSpan data) {
  constexpr std::size_t kIhdrEnd = sizeof(kPngSignature) + 8 + 8;
  if (!RecognisesPng(data) || data.size() < kIhdrEnd ||
      std::memcmp(data.data() + 12, "IHDR", 4) != 0) {
    return std::nullopt;
  }
  const png_uint_32 width = png_get_uint_32(data.data() + 16);
  const png_uint_32 height = png_get_uint_32(data.data() + 20);
  if (width == 0 || height == 0 || !IsAcceptableImageSize(width, height)) return std::nullopt;
  return std::make_pair(int(width), int(height));
}

}  // namespace

const ImageDecoder kPngDecoder{"png",   RecognisesPng,   DecodePng,
                               nullptr, DecodePngShrunk, PngDeclaredSize};

}  // namespace vexlor
