// PNG, written to memory. Truecolour files (RGB or RGBA, 8 bits a channel) are made here with
// zlib: each row's filter and zlib's strategy are chosen along the image, by what the rows look
// like, which libpng's settings cannot express. Palette files go through libpng. libpng reports
// errors by longjmp, so the function that drives it keeps only trivially destructible locals;
// buffers live in the caller's frame.

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "imaging/colour/file_colours.h"
#include "imaging/encoders/encoders.h"
#include "imaging/encoders/png_filter.h"
#include "imaging/image_ops.h"
#include "imaging/libpng_errors.h"

namespace vexlor {

namespace {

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

// ---- Truecolour, with zlib ----

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void PutBigEndian32(std::uint8_t* at, std::uint32_t value) {
  at[0] = std::uint8_t(value >> 24), at[1] = std::uint8_t(value >> 16);
  at[2] = std::uint8_t(value >> 8), at[3] = std::uint8_t(value);
}

// Appends a chunk's length, type, data and CRC.
void AppendChunk(EncodedBytes& out, const char (&type)[5], const std::uint8_t* data,
                 std::size_t length) {
  const std::size_t start = out.size();
  out.resize(start + 8 + length + 4);
  std::uint8_t* chunk = out.data() + start;
  PutBigEndian32(chunk, std::uint32_t(length));
  std::memcpy(chunk + 4, type, 4);
  if (length) std::memcpy(chunk + 8, data, length);
  PutBigEndian32(chunk + 8 + length, std::uint32_t(crc32(0, chunk + 4, uInt(4 + length))));
}

// zlib's output, deflated straight into IDAT chunks at the end of `out`.
class IdatStream {
 public:
  explicit IdatStream(EncodedBytes& out) : out_(out) {}
  ~IdatStream() {
    if (started_) deflateEnd(&zlib_);
  }
  IdatStream(const IdatStream&) = delete;
  IdatStream& operator=(const IdatStream&) = delete;

  // Compresses `data` with zlib's `strategy`; a change of strategy ends the deflate block.
  bool Write(const std::uint8_t* data, std::size_t size, int strategy) {
    if (!started_) {
      if (deflateInit2(&zlib_, kLevel, Z_DEFLATED, 15, 8, strategy) != Z_OK) return false;
      started_ = true;
      strategy_ = strategy;
      OpenChunk();
    } else if (strategy != strategy_) {
      if (!Run(Z_BLOCK) || deflateParams(&zlib_, kLevel, strategy) != Z_OK) return false;
      strategy_ = strategy;
    }
    zlib_.next_in = const_cast<Bytef*>(data);
    zlib_.avail_in = uInt(size);
    return Run(Z_NO_FLUSH);
  }

  bool Finish() {
    if (!started_ || !Run(Z_FINISH)) return false;
    CloseChunk();
    return true;
  }

 private:
  // zlib's default level, as libpng uses; Z_RLE strips ignore it. See IsGraphicRow for the
  // measurements behind it.
  static constexpr int kLevel = 6;
  // Bytes of compressed data per IDAT chunk.
  static constexpr std::size_t kChunkData = std::size_t(1) << 18;

  void OpenChunk() {
    chunk_start_ = out_.size();
    out_.resize(chunk_start_ + 8 + kChunkData);
    zlib_.next_out = out_.data() + chunk_start_ + 8;
    zlib_.avail_out = uInt(kChunkData);
  }

  // Ends the open chunk where zlib's output ends; an empty one is dropped.
  void CloseChunk() {
    const std::size_t length = kChunkData - zlib_.avail_out;
    out_.resize(chunk_start_ + (length ? 8 + length + 4 : 0));
    if (!length) return;
    std::uint8_t* chunk = out_.data() + chunk_start_;
    PutBigEndian32(chunk, std::uint32_t(length));
    std::memcpy(chunk + 4, "IDAT", 4);
    PutBigEndian32(chunk + 8 + length, std::uint32_t(crc32(0, chunk + 4, uInt(4 + length))));
  }

  // Runs deflate until it has taken all its input and, for a flush, given all its output.
  bool Run(int flush) {
    for (;;) {
      if (zlib_.avail_out == 0) CloseChunk(), OpenChunk();
      const int result = deflate(&zlib_, flush);
      if (result == Z_STREAM_ERROR) return false;
      if (flush == Z_FINISH) {
        if (result == Z_STREAM_END) return true;
      } else if (zlib_.avail_in == 0 && (flush == Z_NO_FLUSH || zlib_.avail_out != 0)) {
        return true;
      }
    }
  }

  EncodedBytes& out_;
  z_stream zlib_{};
  bool started_ = false;
  int strategy_ = Z_DEFAULT_STRATEGY;
  std::size_t chunk_start_ = 0;
};

// The file's bytes of one row, R, G, B (and A), composited over white when the alpha is
// dropped from an image that has it.
void ConvertRow(const Pixel* row, int width, bool keep_alpha, bool composite, std::uint8_t* out) {
  if (keep_alpha) {
    for (int x = 0; x < width; ++x) {
      const Pixel p = row[x];  // swap red and blue: A B G R is R, G, B, A in memory
      const std::uint32_t rgba = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
      std::memcpy(out + 4 * std::size_t(x), &rgba, 4);
    }
    return;
  }
  for (int x = 0; x < width; ++x) {
    const Pixel p = composite ? CompositeOverWhite(row[x]) : row[x];
    out[3 * std::size_t(x)] = std::uint8_t(PixelRed(p));
    out[3 * std::size_t(x) + 1] = std::uint8_t(PixelGreen(p));
    out[3 * std::size_t(x) + 2] = std::uint8_t(PixelBlue(p));
  }
}

// Counts the distinct colours among the pixels of a row that differ from their left
// neighbour, up to a limit.
class ColourCounter {
 public:
  // The count, or `limit` + 1 when there are more (`limit` at most 512, a quarter of the
  // table).
  int Count(const Pixel* row, int width, int limit) {
    ++generation_;  // one per row: an encode has fewer rows than 2^32
    int count = 0;
    for (int x = 0; x < width; ++x) {
      const Pixel colour = row[x];
      if (x > 0 && colour == row[x - 1]) continue;
      std::size_t slot = (colour * 0x9E3779B1u) >> (32 - kBits);
      while (stamps_[slot] == generation_ && keys_[slot] != colour) slot = (slot + 1) % kSlots;
      if (stamps_[slot] == generation_) continue;
      stamps_[slot] = generation_;
      keys_[slot] = colour;
      if (++count > limit) break;
    }
    return count;
  }

 private:
  static constexpr int kBits = 11;
  static constexpr std::size_t kSlots = std::size_t(1) << kBits;
  std::array<Pixel, kSlots> keys_{};
  std::array<std::uint32_t, kSlots> stamps_{};  // a slot is in use when it holds the generation
  std::uint32_t generation_ = 0;
};

// The rows of a screenshot, a drawing or a scan of text are mostly runs of a few colours whose
// patterns recur along the image (the same letter, the same icon): they compress best
// unfiltered, with zlib looking for earlier copies. The rows of a photograph differ in almost
// every pixel: they are filtered to small differences, which zlib stores by their frequency
// (Z_RLE: runs, and no search for copies, which costs time and finds little there).
//
// Measured with the encode benchmarks (a 4000x3000 RGBA photo-like image, a 1920x1080
// screenshot-like image) and on screenshots of a terminal and of web pages, a real photo, and
// photo-like objects on white and on transparent surroundings, against libpng's defaults:
// - Graphic rows: at zlib level 6, filter None makes files 11 to 20 % smaller than choosing
//   each row's filter by the smallest sum of magnitudes (libpng's choice, which picks Up and
//   Paeth there and breaks the recurring patterns); 13 to 23 % smaller than libpng's defaults,
//   in under half their time on the screenshot-like image. Level 5 gave the reference's size
//   there, level 4 8 % more.
// - Photographic rows: the smallest-sum choice of filter (Paeth or Average mostly) beats any
//   single filter; Z_RLE then takes a seventh of the time of level 6 with Z_FILTERED (libpng's
//   default) or less, within 0.5 % of its size on a real photo and 3 % smaller on the
//   photo-like image. Huffman coding alone was 20 % faster than Z_RLE on the photo-like image
//   but has no runs for flat areas.
// - A row counts as graphic when the pixels that differ from their left neighbour hold at most
//   256 colours, and at most one for every four pixels of the row's width. The screenshots'
//   rows held at most 153; a photograph's row holds about as many as it has pixels. With a
//   limit of 64 the terminal screenshot grew by 48 %. Rows through a photographed object on a
//   white or transparent background hold more than 256: taking instead every row where most
//   pixels repeat their neighbour as graphic made those files 9 to 10 % larger.
bool IsGraphicRow(const Pixel* row, int width, ColourCounter& counter) {
  const int limit = std::clamp(width / 4, 1, 256);
  return counter.Count(row, width, limit) <= limit;
}

// The filter and the rows' bytes for one strip of rows at a time, then zlib with the strategy
// that most of the strip's rows call for.
bool WriteTruecolour(const Image& image, bool keep_alpha, EncodedBytes& out) {
  const int width = image.Width();
  const int bpp = keep_alpha ? 4 : 3;
  const bool composite = !keep_alpha && image.HasAlpha();
  const std::size_t row_bytes = std::size_t(width) * std::size_t(bpp);
  const std::size_t line = row_bytes + 1;  // the filter type byte, then the row
  const int strip_rows = int(std::clamp<std::size_t>((std::size_t(1) << 20) / line, 1, 32));

  std::vector<std::uint8_t> rows(2 * row_bytes, 0);
  std::uint8_t* current = rows.data();
  std::uint8_t* above = rows.data() + row_bytes;  // zeros above the first row
  std::vector<std::uint8_t> strip(line * std::size_t(strip_rows));

  auto counter = std::make_unique<ColourCounter>();
  IdatStream idat(out);
  int in_strip = 0, graphic_in_strip = 0;
  for (int y = 0; y < image.Height(); ++y) {
    const Pixel* pixels = image.Row(y);
    ConvertRow(pixels, width, keep_alpha, composite, current);
    const bool graphic = IsGraphicRow(pixels, width, *counter);
    const PngFilter filter =
        graphic ? PngFilter::None : ChooseSmoothPngFilter(current, above, row_bytes, bpp);
    std::uint8_t* filtered = strip.data() + line * std::size_t(in_strip);
    filtered[0] = std::uint8_t(filter);
    FilterPngRow(filter, current, above, row_bytes, bpp, filtered + 1);
    std::swap(current, above);
    ++in_strip;
    graphic_in_strip += graphic;
    if (in_strip == strip_rows || y + 1 == image.Height()) {
      const int strategy = 2 * graphic_in_strip >= in_strip ? Z_DEFAULT_STRATEGY : Z_RLE;
      if (!idat.Write(strip.data(), line * std::size_t(in_strip), strategy)) return false;
      in_strip = graphic_in_strip = 0;
    }
  }
  return idat.Finish();
}

// iCCP: the profile's name, method 0 and the profile compressed with zlib.
bool AppendIccpChunk(EncodedBytes& out, const IccBytes& profile) {
  constexpr char kName[] = "ICC profile";  // with its terminating zero, then the method
  std::vector<std::uint8_t> data(sizeof kName + 1 + compressBound(uLong(profile.size())));
  std::memcpy(data.data(), kName, sizeof kName);
  data[sizeof kName] = 0;
  uLongf size = uLongf(data.size() - sizeof kName - 1);
  if (compress2(data.data() + sizeof kName + 1, &size, profile.data(), uLong(profile.size()), 9) !=
      Z_OK)
    return false;
  AppendChunk(out, "iCCP", data.data(), std::uint32_t(sizeof kName + 1 + size));
  return true;
}

std::optional<EncodedBytes> EncodeTruecolour(const Image& image, bool keep_alpha) {
  EncodedBytes out;
  out.reserve(image.ByteCount() / 8);
  out.resize(sizeof kSignature);
  std::memcpy(out.data(), kSignature, sizeof kSignature);
  std::uint8_t header[13];
  PutBigEndian32(header, std::uint32_t(image.Width()));
  PutBigEndian32(header + 4, std::uint32_t(image.Height()));
  header[8] = 8;                             // bits per channel
  header[9] = keep_alpha ? 6 : 2;            // RGBA or RGB
  header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, not interlaced
  AppendChunk(out, "IHDR", header, sizeof header);
  if (const IccBytes* profile = EmbeddableProfile(image)) {
    if (!AppendIccpChunk(out, *profile)) return std::nullopt;
  }
  if (!WriteTruecolour(image, keep_alpha, out)) return std::nullopt;
  AppendChunk(out, "IEND", nullptr, 0);
  return out;
}

// ---- Palette, with libpng ----

struct PngJob {
  const Image* image;
  int palette_bits;
  const ColourTable* colours;
  // Width bytes of scratch space for the palette indices of a row.
  std::uint8_t* scratch;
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

void WriteHeader(png_structp png, png_infop info, const PngJob& job) {
  png_set_IHDR(png, info, png_uint_32(job.image->Width()), png_uint_32(job.image->Height()),
               job.palette_bits, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  for (int i = 0; i < job.colours->Count(); ++i) {
    const Pixel c = job.colours->Colour(i);
    palette[i] = png_color{png_byte(PixelRed(c)), png_byte(PixelGreen(c)), png_byte(PixelBlue(c))};
  }
  png_set_PLTE(png, info, palette, job.colours->Count());
}

// The palette indices of row y, one byte each.
png_const_bytep RowFor(const PngJob& job, int y) {
  const Pixel* row = job.image->Row(y);
  for (int x = 0; x < job.image->Width(); ++x) {
    job.scratch[x] = job.colours->IndexOf(CompositeOverWhite(row[x]) | 0xFF000000u);
  }
  return job.scratch;
}

// No local here may need a destructor (see the note at the top).
bool WritePng(png_structp png, png_infop info, const PngJob& job, EncodedBytes& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, AppendToBytes, FlushNothing);
  WriteHeader(png, info, job);
  // A profile libpng finds fault with is left out rather than failing the save.
  png_set_benign_errors(png, 1);
  if (const IccBytes* profile = EmbeddableProfile(*job.image)) {
    png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, profile->data(),
                 png_uint_32(profile->size()));
  }
  png_write_info(png, info);
  // libpng checks the transformations against the header it has written. Filters rarely
  // help indexed data; one byte per index in, packed to the bit depth.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_packing(png);
  for (int y = 0; y < job.image->Height(); ++y) png_write_row(png, RowFor(job, y));
  png_write_end(png, info);
  return true;
}

// Owns libpng's write structures for the length of one encode.
class PngWriteHandle {
 public:
  PngWriteHandle() {
    png_ =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnPngError, IgnorePngWarning);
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
    auto colours = std::make_unique<ColourTable>();
    const int palette_bits = PaletteBitsFor(depth);
    if (depth < 1 || depth > 8 || !CollectColours(image, palette_bits, *colours)) {
      return EncodeTruecolour(image, depth >= 32);
    }
    std::vector<std::uint8_t> scratch(std::size_t(image.Width()));
    const PngJob job{&image, palette_bits, colours.get(), scratch.data()};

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
