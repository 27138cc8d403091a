// TIFF through libtiff over memory: the first page, converted by libtiff's RGBA interface, or
// for CMYK with a CMYK profile read as it is stored and converted by the profile.

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "imaging/colour/colour_transform.h"
#include "imaging/colour/file_colours.h"
#include "imaging/decoders/decoders.h"
#include "imaging/shrinking_rows.h"

namespace vexlor {

namespace {

struct MemoryFile {
  ByteSpan data;
  std::uint64_t position = 0;
};

MemoryFile& FileOf(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  MemoryFile& file = FileOf(handle);
  if (size <= 0 || file.position >= file.data.size()) return 0;
  const std::size_t count =
      std::min<std::uint64_t>(std::uint64_t(size), file.data.size() - file.position);
  std::memcpy(buffer, file.data.data() + file.position, count);
  file.position += count;
  return tmsize_t(count);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  MemoryFile& file = FileOf(handle);
  std::int64_t base = 0;
  if (whence == SEEK_CUR)
    base = std::int64_t(file.position);
  else if (whence == SEEK_END)
    base = std::int64_t(file.data.size());
  else if (whence != SEEK_SET)
    return toff_t(-1);
  // Offsets relative to the current position or the end may be negative.
  const std::int64_t delta = std::int64_t(offset);
  if (delta < -base || (delta > 0 && delta > std::numeric_limits<std::int64_t>::max() - base))
    return toff_t(-1);
  file.position = std::uint64_t(base + delta);  // past the end is allowed; reads give nothing
  return file.position;
}

int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t handle) { return FileOf(handle).data.size(); }

// libtiff reads strips straight out of the "mapped" buffer; it never writes to it.
int MapProc(thandle_t handle, void** base, toff_t* size) {
  MemoryFile& file = FileOf(handle);
  *base = const_cast<std::uint8_t*>(file.data.data());
  *size = file.data.size();
  return 1;
}

void UnmapProc(thandle_t, void*, toff_t) {}

int IgnoreMessage(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// libtiff prints to stderr by default; a viewer shows nothing for a broken file. Messages
// from a handle go to the handlers given at open; the global ones catch the rest.
void SilenceGlobalHandlers() {
  static const bool silenced = [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    return true;
  }();
  (void)silenced;
}

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

TiffHandle OpenMemory(MemoryFile& file) {
  SilenceGlobalHandlers();
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, IgnoreMessage, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreMessage, nullptr);
  TIFF* tiff = TIFFClientOpenExt("memory", "r", &file, ReadProc, WriteProc, SeekProc, CloseProc,
                                 SizeProc, MapProc, UnmapProc, options);
  TIFFOpenOptionsFree(options);
  return TiffHandle(tiff);
}

std::uint8_t Unpremultiply(unsigned value, unsigned alpha) {
  return std::uint8_t(std::min(255u, (value * 255 + alpha / 2) / alpha));
}

// libtiff gives A, B, G, R from the high byte down; `premultiplied` when the colour comes
// multiplied by alpha.
void ToOurPixels(Pixel* pixels, std::size_t count, bool hasAlpha, bool premultiplied) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t abgr = pixels[i];
    const unsigned r = TIFFGetR(abgr), g = TIFFGetG(abgr), b = TIFFGetB(abgr);
    const unsigned a = hasAlpha ? TIFFGetA(abgr) : 255;
    if (a == 255 || !premultiplied)
      pixels[i] = MakePixel(r, g, b, a);
    else if (a == 0)
      pixels[i] = 0;
    else
      pixels[i] = MakePixel(Unpremultiply(r, a), Unpremultiply(g, a), Unpremultiply(b, a), a);
  }
}

// libtiff premultiplies unassociated alpha for colour images but passes grey values with
// alpha as the file stores them.
bool IsPremultiplied(const TIFFRGBAImage& reader) {
  const bool grey =
      reader.photometric == PHOTOMETRIC_MINISBLACK || reader.photometric == PHOTOMETRIC_MINISWHITE;
  return reader.alpha == EXTRASAMPLE_ASSOCALPHA || !grey;
}

// Plain 8-bit CMYK stored top down, pixel by pixel in strips: its rows can be read as they are.
bool IsPlainCmyk(TIFF* tiff) {
  std::uint16_t photometric = 0, inkSet = INKSET_CMYK, samples = 1, bits = 1;
  std::uint16_t planar = PLANARCONFIG_CONTIG, orientation = ORIENTATION_TOPLEFT;
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  return photometric == PHOTOMETRIC_SEPARATED && inkSet == INKSET_CMYK && samples == 4 &&
         bits == 8 && planar == PLANARCONFIG_CONTIG && orientation == ORIENTATION_TOPLEFT &&
         !TIFFIsTiled(tiff);
}

// libtiff's RGBA reading of the first page, giving rows top down in our pixels; CMYK pages
// with a profile go through the profile instead.
class PageReader {
 public:
  PageReader() = default;
  ~PageReader() {
    if (begun_) TIFFRGBAImageEnd(&reader_);
  }
  PageReader(const PageReader&) = delete;
  PageReader& operator=(const PageReader&) = delete;

  // False when the page is not one we accept or libtiff's RGBA interface reads. `cmyk` is
  // the file's CMYK profile, when it has a usable one.
  bool Begin(TIFF* tiff, const CmykToSrgb* cmyk) {
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) || !IsAcceptableImageSize(width, height))
      return false;
    std::uint16_t bitsPerSample = 1, samplesPerPixel = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    sourceDepth = int(bitsPerSample) * int(samplesPerPixel);
    if (cmyk != nullptr && IsPlainCmyk(tiff) &&
        TIFFScanlineSize64(tiff) == std::uint64_t(width) * 4) {
      tiff_ = tiff;
      cmyk_ = cmyk;
      sourceDepth = 24;
      return true;
    }
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&reader_, tiff, 1, message))
      return false;
    begun_ = true;
    reader_.req_orientation = ORIENTATION_TOPLEFT;
    hasAlpha = reader_.alpha != 0;
    premultiplied_ = IsPremultiplied(reader_);
    return true;
  }

  // Rows first .. first + count - 1 into `pixels` (width x count of them).
  bool Read(int first, int count, Pixel* pixels) {
    if (cmyk_ != nullptr) return ReadCmyk(first, count, pixels);
    reader_.row_offset = first;
    if (!TIFFRGBAImageGet(&reader_, pixels, width, std::uint32_t(count))) return false;
    ToOurPixels(pixels, std::size_t(width) * std::size_t(count), hasAlpha, premultiplied_);
    return true;
  }

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int sourceDepth = 0;
  bool hasAlpha = false;

 private:
  // Rows are asked for in order, which a compressed strip needs.
  bool ReadCmyk(int first, int count, Pixel* pixels) {
    for (int i = 0; i < count; ++i) {
      auto* row = reinterpret_cast<std::uint8_t*>(pixels + std::size_t(i) * width);
      if (TIFFReadScanline(tiff_, row, std::uint32_t(first + i), 0) < 0) return false;
      cmyk_->ConvertRow(row, int(width), false);
    }
    return true;
  }

  TIFFRGBAImage reader_{};
  TIFF* tiff_ = nullptr;
  const CmykToSrgb* cmyk_ = nullptr;
  bool begun_ = false;
  bool premultiplied_ = false;
};

// The first page's rows a band of strips at a time into a shrink of the size the request asks
// for. Only strips of a few rows stored top down take this path: libtiff would decode a tall
// strip again for every band, and other orientations do not give the rows in order.
std::optional<ShrunkImage> ReadFirstPageShrunk(TIFF* tiff, const ShrinkRequest& request,
                                               const CmykToSrgb* cmyk) {
  constexpr std::uint32_t kMaxBandRows = 256;
  std::uint32_t rowsPerStrip = 0;
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  if (TIFFIsTiled(tiff) || rowsPerStrip == 0 || rowsPerStrip > kMaxBandRows ||
      orientation != ORIENTATION_TOPLEFT)
    return std::nullopt;
  PageReader page;
  if (!page.Begin(tiff, cmyk)) return std::nullopt;
  const int width = int(page.width);
  const int height = int(page.height);
  const int band = int(std::min(rowsPerStrip, page.height));
  const std::optional<std::pair<int, int>> size = RequestedShrinkSize(request, width, height);
  if (!size) return std::nullopt;
  const std::unique_ptr<ShrinkingRows> rows =
      ShrinkingRows::Create(width, height, *size, page.hasAlpha, band, request);
  if (!rows) return std::nullopt;
  std::vector<Pixel> pixels(std::size_t(width) * std::size_t(band));
  for (int y = 0; y < height; y += band) {
    const int count = std::min(band, height - y);
    if (rows->StopRequested() || !page.Read(y, count, pixels.data())) return std::nullopt;
    for (int i = 0; i < count; ++i) {
      std::copy_n(pixels.data() + std::size_t(i) * std::size_t(width), width, rows->Row(y + i));
    }
    rows->RowsDone(y + count);
  }
  return rows->Finish(height, 0, page.sourceDepth);
}

std::optional<Image> ReadFirstPage(TIFF* tiff, const CmykToSrgb* cmyk) {
  PageReader page;
  if (!page.Begin(tiff, cmyk)) return std::nullopt;
  auto image =
      Image::CreateUninitialised(int(page.width), int(page.height), page.hasAlpha ? 32 : 24);
  if (!image || !page.Read(0, int(page.height), image->Pixels())) return std::nullopt;
  image->SetSourceDepth(page.sourceDepth);
  return image;
}

bool RecognisesTiff(ByteSpan data) {
  if (data.size() < 4) return false;
  // Classic TIFF (42) and BigTIFF (43), little- and big-endian.
  const bool little =
      data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0;
  const bool big =
      data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43);
  return little || big;
}

std::optional<Image> DecodeTiff(ByteSpan data) {
  try {
    MemoryFile file{data};
    TiffHandle tiff = OpenMemory(file);
    if (!tiff) return std::nullopt;
    const std::optional<CmykToSrgb> cmyk = CmykToSrgb::For(ReadTiffIccProfile(data));
    std::optional<Image> image = ReadFirstPage(tiff.get(), cmyk ? &*cmyk : nullptr);
    if (image) image->SetColour(TiffFileColour(data));
    return image;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<ShrunkImage> DecodeTiffShrunk(ByteSpan data, const ShrinkRequest& request) {
  if (!RecognisesTiff(data)) return std::nullopt;
  try {
    MemoryFile file{data};
    TiffHandle tiff = OpenMemory(file);
    if (!tiff) return std::nullopt;
    const std::optional<CmykToSrgb> cmyk = CmykToSrgb::For(ReadTiffIccProfile(data));
    std::optional<ShrunkImage> shrunk =
        ReadFirstPageShrunk(tiff.get(), request, cmyk ? &*cmyk : nullptr);
    if (shrunk) shrunk->image.SetColour(TiffFileColour(data));
    return shrunk;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace

const ImageDecoder kTiffDecoder{"tiff", RecognisesTiff, DecodeTiff, nullptr, DecodeTiffShrunk};

}  // namespace vexlor
