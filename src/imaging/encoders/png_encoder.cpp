// PNG through libpng, written to memory. libpng reports errors by longjmp, so the function
// that drives it keeps only trivially destructible locals; buffers live in the caller's frame.

#include <png.h>

#include <array>
#include <csetjmp>
#include <memory>
#include <new>
#include <vector>

#include "imaging/encoders/encoders.h"
#include "imaging/image_ops.h"

namespace vexlor {

namespace {

enum class PngLayout { Rgba, Rgb, Palette };

// The distinct colours of an image, up to 256, with their palette index.
class ColourTable {
 public:
  // False once adding `colour` would pass `limit` colours.
  bool Add(Pixel colour, int limit) {
    std::size_t slot = SlotOf(colour);
    if (keys_[slot] == colour) return true;
    if (count_ >= limit) return false;
    keys_[slot] = colour;
    indices_[slot] = std::uint8_t(count_);
    colours_[std::size_t(count_++)] = colour;
    return true;
  }
  // The index of a colour that was added.
  std::uint8_t IndexOf(Pixel colour) const { return indices_[SlotOf(colour)]; }
  int Count() const { return count_; }
  Pixel Colour(int index) const { return colours_[std::size_t(index)]; }

 private:
  static constexpr std::size_t kSlots = 1024;  // at most 256 used, so probes stay short
  // Every colour here is opaque, so 0 marks a free slot.
  std::size_t SlotOf(Pixel colour) const {
    std::size_t slot = (colour * 0x9E3779B1u) >> 22;
    while (keys_[slot] != 0 && keys_[slot] != colour) slot = (slot + 1) % kSlots;
    return slot;
  }
  std::array<Pixel, kSlots> keys_{};
  std::array<std::uint8_t, kSlots> indices_{};
  std::array<Pixel, 256> colours_{};
  int count_ = 0;
};

// Palette bits for a requested depth of 1 to 8: the PNG bit depth that holds it.
int PaletteBitsFor(int depth) {
  for (int bits : {1, 2, 4}) {
    if (depth <= bits) return bits;
  }
  return 8;
}

// Collects the image's colours (composited over white) into `table`; false when there are
// more than 2^bits of them.
bool CollectColours(const Image& image, int bits, ColourTable& table) {
  const int limit = 1 << bits;
  for (int y = 0; y < image.Height(); ++y) {
    const Pixel* row = image.Row(y);
    for (int x = 0; x < image.Width(); ++x) {
      if (x > 0 && row[x] == row[x - 1]) continue;
      if (!table.Add(CompositeOverWhite(row[x]) | 0xFF000000u, limit)) return false;
    }
  }
  return true;
}

struct PngJob {
  const Image* image;
  PngLayout layout;
  int palette_bits;
  const ColourTable* colours;
  // Width pixels (or bytes, for palette indices) of scratch space for rows that need
  // converting.
  Pixel* scratch;
};

void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<EncodedBytes*>(png_get_io_ptr(png));
  bool grown = true;
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  if (!grown) png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}
[[noreturn]] void LongjmpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

void WriteHeader(png_structp png, png_infop info, const PngJob& job) {
  const png_uint_32 width = png_uint_32(job.image->Width());
  const png_uint_32 height = png_uint_32(job.image->Height());
  switch (job.layout) {
    case PngLayout::Rgba:
      png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                   PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      break;
    case PngLayout::Rgb:
      png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                   PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      break;
    case PngLayout::Palette: {
      png_set_IHDR(png, info, width, height, job.palette_bits, PNG_COLOR_TYPE_PALETTE,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_color palette[256];
      for (int i = 0; i < job.colours->Count(); ++i) {
        const Pixel c = job.colours->Colour(i);
        palette[i] = png_color{png_byte(PixelRed(c)), png_byte(PixelGreen(c)), png_byte(PixelBlue(c))};
      }
      png_set_PLTE(png, info, palette, job.colours->Count());
      break;
    }
  }
}

void ChooseFiltersAndTransforms(png_structp png, PngLayout layout) {
  if (layout == PngLayout::Palette) {
    // Filters rarely help indexed data; one byte per index in, packed to the bit depth.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_packing(png);
    return;
  }
  // Our pixels are B, G, R, A in memory; the fourth byte is dropped for RGB.
  png_set_bgr(png);
  if (layout == PngLayout::Rgb) png_set_filler(png, 0, PNG_FILLER_AFTER);
  // Measured on 4000x3000 RGBA images with every filter tried per row: zlib level 4 makes a
  // photo three times faster than level 6 at the same size, and a screenshot about 9 % larger.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_compression_level(png, 4);
}

// The bytes libpng is given for row y: the image's own row when it needs no change.
png_const_bytep RowFor(const PngJob& job, int y) {
  const Pixel* row = job.image->Row(y);
  const int width = job.image->Width();
  switch (job.layout) {
    case PngLayout::Rgba:
      return reinterpret_cast<png_const_bytep>(row);
    case PngLayout::Rgb:
      if (!job.image->HasAlpha()) return reinterpret_cast<png_const_bytep>(row);
      for (int x = 0; x < width; ++x) job.scratch[x] = CompositeOverWhite(row[x]);
      return reinterpret_cast<png_const_bytep>(job.scratch);
    case PngLayout::Palette: {
      auto* indices = reinterpret_cast<std::uint8_t*>(job.scratch);
      for (int x = 0; x < width; ++x) {
        indices[x] = job.colours->IndexOf(CompositeOverWhite(row[x]) | 0xFF000000u);
      }
      return indices;
    }
  }
  return nullptr;
}

// No local here may need a destructor (see the note at the top).
bool WritePng(png_structp png, png_infop info, const PngJob& job, EncodedBytes& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, AppendToBytes, FlushNothing);
  WriteHeader(png, info, job);
  png_write_info(png, info);
  // libpng checks the transformations against the header it has written.
  ChooseFiltersAndTransforms(png, job.layout);
  for (int y = 0; y < job.image->Height(); ++y) png_write_row(png, RowFor(job, y));
  png_write_end(png, info);
  return true;
}

// Owns libpng's write structures for the length of one encode.
class PngWriteHandle {
 public:
  PngWriteHandle() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, LongjmpOnError, IgnoreWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngWriteHandle() { png_destroy_write_struct(&png_, info_ ? &info_ : nullptr); }
  PngWriteHandle(const PngWriteHandle&) = delete;
  PngWriteHandle& operator=(const PngWriteHandle&) = delete;

  bool Valid() const { return png_ && info_; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

std::optional<EncodedBytes> EncodePng(const Image& image, int depth) {
  if (image.IsEmpty()) return std::nullopt;
  try {
    PngJob job{&image, depth >= 32 ? PngLayout::Rgba : PngLayout::Rgb, 8, nullptr, nullptr};
    auto colours = std::make_unique<ColourTable>();
    if (depth >= 1 && depth <= 8) {
      job.palette_bits = PaletteBitsFor(depth);
      if (CollectColours(image, job.palette_bits, *colours)) job.layout = PngLayout::Palette;
    }
    job.colours = colours.get();
    std::vector<Pixel> scratch(std::size_t(image.Width()));
    job.scratch = scratch.data();

    PngWriteHandle handle;
    if (!handle.Valid()) return std::nullopt;
    EncodedBytes out;
    out.reserve(image.ByteCount() / 8);
    if (!WritePng(handle.png(), handle.info(), job, out)) return std::nullopt;
    return out;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace vexlor
