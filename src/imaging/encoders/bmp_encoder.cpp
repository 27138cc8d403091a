// BMP writer: a BITMAPINFOHEADER file, rows stored bottom-up.
//
// Depth 32 keeps the alpha bytes (BI_RGB, as most readers expect); 1, 4 and 8 write a colour
// table of exactly the image's colours when they fit; everything else is 24 bits. Below 32
// bits, pixels with alpha are composited over white first.

#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "imaging/encoders/encoders.h"
#include "imaging/image_ops.h"

namespace vexlor {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
// 72 dots per inch divided by 0.0254 metres per inch is about 2834.6, rounded to 2835.
constexpr std::uint32_t kPixelsPerMetreAt72Dpi = 2835;

// Colours in table order, with a map from each colour to its table index; an index fits a byte
// because Encode never asks for more than 256 colours.
struct Palette {
  std::vector<Pixel> colours;
  std::unordered_map<Pixel, std::uint8_t> index;
};

// Without alpha the alpha byte is forced to 0xFF, so pixels that differ only in that byte become
// one palette entry.
Pixel Flatten(Pixel p, bool composite) {
  return composite ? CompositeOverWhite(p) : p | 0xFF000000u;
}

// The image's distinct colours in order of first appearance, or none when there are more
// than `limit`.
std::optional<Palette> CollectPalette(const Image& image, std::size_t limit) {
  Palette palette;
  const bool composite = image.HasAlpha();
  const Pixel* p = image.Pixels();
  const std::size_t count = image.PixelCount();
  Pixel last = 0;
  bool have_last = false;
  for (std::size_t i = 0; i < count; ++i) {
    const Pixel colour = Flatten(p[i], composite);
    // A repeat of the previous pixel is skipped without a map lookup; it is already in the table,
    // so the result is unchanged.
    if (have_last && colour == last) continue;
    last = colour;
    have_last = true;
    if (palette.index.contains(colour)) continue;
    // The check comes before adding: with a limit of 2, a third distinct colour returns none and
    // Encode falls back to 24 bits.
    if (palette.colours.size() == limit) return std::nullopt;
    palette.index.emplace(colour, std::uint8_t(palette.colours.size()));
    palette.colours.push_back(colour);
  }
  return palette;
}

// Appends values little-endian, as the BMP headers store them; U32 writes its low 16 bits first.
class ByteWriter {
 public:
  explicit ByteWriter(EncodedBytes& out) : out_(out) {}
  void U8(unsigned v) { out_.push_back(std::uint8_t(v)); }
  void U16(unsigned v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }

 private:
  EncodedBytes& out_;
};

void WriteHeaders(EncodedBytes& out, const Image& image, int bits, std::size_t colours,
                  std::size_t pixel_bytes) {
  // Pixel data follows the 14-byte file header, the 40-byte info header and 4 bytes (B, G, R, 0)
  // per palette colour: 2 colours give an offset of 62.
  const std::size_t pixel_offset = kFileHeaderSize + kInfoHeaderSize + 4 * colours;
  ByteWriter w(out);
  w.U8('B');
  w.U8('M');
  w.U32(std::uint32_t(pixel_offset + pixel_bytes));
  w.U32(0);
  w.U32(std::uint32_t(pixel_offset));
  w.U32(kInfoHeaderSize);
  w.U32(std::uint32_t(image.Width()));
  // A positive height marks the rows as stored bottom-up, which WritePixels follows.
  w.U32(std::uint32_t(image.Height()));
  w.U16(1);
  w.U16(unsigned(bits));
  w.U32(0);  // BI_RGB
  w.U32(std::uint32_t(pixel_bytes));
  w.U32(kPixelsPerMetreAt72Dpi);
  w.U32(kPixelsPerMetreAt72Dpi);
  // Zero when there is no palette; the field after it, also zero, counts every colour as
  // important.
  w.U32(std::uint32_t(colours));
  w.U32(0);
}

void WritePalette(EncodedBytes& out, const Palette& palette) {
  for (Pixel c : palette.colours) {
    out.push_back(std::uint8_t(PixelBlue(c)));
    out.push_back(std::uint8_t(PixelGreen(c)));
    out.push_back(std::uint8_t(PixelRed(c)));
    out.push_back(0);
  }
}

// Row y of the file is image row height - 1 - y; each row is padded to 4 bytes with zeros.
void WritePixels(std::uint8_t* dst, std::size_t stride, const Image& image, int bits,
                 const Palette* palette) {
  const int w = image.Width();
  const int h = image.Height();
  const bool composite = image.HasAlpha();
  // Encode zero-filled the buffer, so row padding and the OR-ed palette indices start from zero
  // bytes.
  for (int y = 0; y < h; ++y, dst += stride) {
    const Pixel* src = image.Row(h - 1 - y);
    switch (bits) {
      case 32:
        for (int x = 0; x < w; ++x) {
          const Pixel p = src[x];
          // Depth 32 copies the pixel's B, G, R and A bytes as they are, without compositing.
          dst[4 * x] = std::uint8_t(p);
          dst[4 * x + 1] = std::uint8_t(p >> 8);
          dst[4 * x + 2] = std::uint8_t(p >> 16);
          dst[4 * x + 3] = std::uint8_t(p >> 24);
        }
        break;
      case 24:
        for (int x = 0; x < w; ++x) {
          const Pixel p = composite ? CompositeOverWhite(src[x]) : src[x];
          dst[3 * x] = std::uint8_t(p);
          dst[3 * x + 1] = std::uint8_t(p >> 8);
          dst[3 * x + 2] = std::uint8_t(p >> 16);
        }
        break;
      default: {
        const int per_byte = 8 / bits;
        Pixel last = 0;
        unsigned last_index = 0;
        bool have_last = false;
        for (int x = 0; x < w; ++x) {
          const Pixel colour = Flatten(src[x], composite);
          if (!have_last || colour != last) {
            last = colour;
            // The lookup always succeeds, because CollectPalette flattened every pixel the same
            // way.
            last_index = palette->index.at(colour);
            have_last = true;
          }
          // Indices fill each byte from its high bits: at 4 bits x = 0 shifts by 4 and x = 1 by 0;
          // at 1 bit x = 0 shifts by 7.
          const int shift = 8 - bits * (x % per_byte + 1);
          dst[x / per_byte] |= std::uint8_t(last_index << shift);
        }
        break;
      }
    }
  }
}

std::optional<EncodedBytes> Encode(const Image& image, int depth) {
  if (image.IsEmpty()) return std::nullopt;
  // Any depth other than 1, 4, 8 or 32, such as 2 or 16, is written at 24 bits; so is a palette
  // depth whose colours do not fit.
  int bits = depth == 32 ? 32 : 24;
  std::optional<Palette> palette;
  if (depth == 1 || depth == 4 || depth == 8) {
    palette = CollectPalette(image, std::size_t(1) << depth);
    if (palette) bits = depth;
  }
  // Rows round up to a multiple of 4 bytes: width 5 at 24 bits is 120 bits, and (120 + 31) / 32 *
  // 4 gives 16 bytes.
  const std::uint64_t stride = (std::uint64_t(image.Width()) * unsigned(bits) + 31) / 32 * 4;
  const std::uint64_t pixel_bytes = stride * std::uint64_t(image.Height());
  const std::size_t colours = palette ? palette->colours.size() : 0;
  const std::uint64_t total = kFileHeaderSize + kInfoHeaderSize + 4 * colours + pixel_bytes;
  // The header's size fields are 32 bits, so a larger file is refused rather than given a wrapped
  // size.
  if (total > 0xFFFFFFFFu) return std::nullopt;

  EncodedBytes out;
  out.reserve(std::size_t(total));
  WriteHeaders(out, image, bits, colours, std::size_t(pixel_bytes));
  if (palette) WritePalette(out, *palette);
  const std::size_t pixel_offset = out.size();
  // The headers and palette are appended first; resizing then zero-fills the pixel area that
  // WritePixels writes into.
  out.resize(std::size_t(total), 0);
  WritePixels(out.data() + pixel_offset, std::size_t(stride), image, bits,
              palette ? &*palette : nullptr);
  return out;
}

}  // namespace

std::optional<EncodedBytes> EncodeBmp(const Image& image, int depth) {
  try {
    return Encode(image, depth);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace vexlor
