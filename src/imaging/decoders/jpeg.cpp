// JPEG through libjpeg-turbo, read from memory and decoded straight into the image's rows.
// libjpeg reports errors through a callback that must not return, so it longjmps; the
// functions that call the library keep only trivially destructible locals, and the image
// lives in the caller's frame.
//
// A file whose header decodes is shown even when its data is cut short or damaged, as a viewer
// is expected to: what decoded, and grey (as libjpeg fills in) for what is missing. A broken
// header, or a file that ends right after the header of its first scan, gives none.

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <exception>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "imaging/colour/colour_transform.h"
#include "imaging/colour/file_colours.h"
#include "imaging/decode_progress.h"
#include "imaging/decoders/decoders.h"
#include "imaging/decoders/jpeg.h"
#include "imaging/libjpeg_errors.h"
#include "imaging/shrinking_rows.h"

namespace vexlor {

namespace {

constexpr Pixel kMissingPixel = 0xFF808080u;
// libjpeg keeps every coefficient of a progressive file until its last scan, about 3 bytes
// per pixel (more without chroma subsampling) on top of the image; a small hostile header
// could ask for gigabytes. This allows progressive images of over 300 megapixels.
constexpr long kMaxLibraryMemory = 1L << 30;
// Rows handed to libjpeg per call; it fills as many as its output buffer allows.
constexpr int kRowsPerRead = 16;

bool RecognisesJpeg(ByteSpan data) {
  return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// Where the compressed data ran out, if it did.
struct DataEnd {
  bool reached = false;
  JDIMENSION imcu_rows = 0;  // rows of blocks of the scan being read complete by then
};

class RowSink;

struct DecodeContext {
  jpeg_decompress_struct cinfo;
  JpegErrorJump errors;
  jpeg_progress_mgr progress;
  int max_scans = 0;
  boolean (*fill_memory_source)(j_decompress_ptr) = nullptr;
  DataEnd end;
  RowSink* sink = nullptr;  // during ReadJpeg
  // The file's CMYK profile, which CMYK rows are converted by when there is one.
  const CmykToSrgb* cmykProfile = nullptr;
};

bool StopRequested(RowSink* sink);

DecodeContext& ContextOf(j_common_ptr cinfo) {
  // The struct is the first member, so the pointer is also the context's.
  return *reinterpret_cast<DecodeContext*>(cinfo);
}
DecodeContext& ContextOf(j_decompress_ptr cinfo) {
  return ContextOf(reinterpret_cast<j_common_ptr>(cinfo));
}

// The memory source asks for more data only once its buffer is used up; it then feeds libjpeg
// an end marker, after which every block decodes as flat grey.
boolean NoteEndOfData(j_decompress_ptr cinfo) {
  DecodeContext& context = ContextOf(cinfo);
  if (!context.end.reached) context.end = {true, cinfo->input_iMCU_row};
  return context.fill_memory_source(cinfo);
}

// The first output row that holds nothing but the grey filled in after the data ended; the
// height when that is not known (several scans, or CMYK, whose grey is converted).
JDIMENSION FirstMissingRow(j_decompress_ptr cinfo, const DataEnd& end) {
  if (!end.reached || jpeg_has_multiple_scans(cinfo) || cinfo->out_color_space != JCS_EXT_BGRA) {
    return cinfo->output_height;
  }
  // Smooth chroma upsampling blends a row of blocks with the next, so one more is decoded.
  const std::uint64_t rows_per_imcu = std::uint64_t(cinfo->max_v_samp_factor) * DCTSIZE;
  return JDIMENSION(
      std::min<std::uint64_t>(cinfo->output_height, (end.imcu_rows + 2) * rows_per_imcu));
}

// A progressive file may hold any number of scans, each a pass over the whole image; a small
// hostile file could make decoding take minutes. Real files have about ten.
int MaxScansFor(std::uint64_t pixels) {
  constexpr std::uint64_t kPixelScanBudget = std::uint64_t(1) << 34;
  return int(
      std::clamp<std::uint64_t>(kPixelScanBudget / std::max<std::uint64_t>(pixels, 1), 16, 500));
}

// Also ends a decode whose result is no longer wanted while it reads the scans of a
// progressive file, which takes about as long as the rest.
void LimitScans(j_common_ptr cinfo) {
  auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
  DecodeContext& context = ContextOf(cinfo);
  if (dinfo->input_scan_number > context.max_scans || StopRequested(context.sink))
    JumpOnJpegError(cinfo);
}

// Adobe writes CMYK and YCCK with inverted values (255 is no ink); others store plain CMYK.
void CmykRowToBgra(std::uint8_t* row, int width, bool inverted) {
  for (int x = 0; x < width; ++x) {
    std::uint8_t* p = row + std::size_t(x) * 4;
    unsigned c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    // Now each value is the share of light let through; the product gives the colour.
    const unsigned r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
    p[0] = std::uint8_t(b), p[1] = std::uint8_t(g), p[2] = std::uint8_t(r), p[3] = 0xFF;
  }
}

J_COLOR_SPACE OutputSpaceFor(J_COLOR_SPACE file_space) {
  // libjpeg turns YCCK into CMYK but not into RGB; CMYK rows are converted here.
  if (file_space == JCS_CMYK || file_space == JCS_YCCK) return JCS_CMYK;
  // BGRA rather than BGRX: the library then sets the fourth byte to 0xFF.
  return JCS_EXT_BGRA;
}

// Where the decoded rows go: the rows of a whole image, or a few rows at a time into a smaller
// buffer. Called from code that libjpeg may jump out of; the sinks do not throw.
class RowSink {
 public:
  virtual ~RowSink() = default;
  // Asked once the header is read, before the (possibly long) reading of the scans: false
  // when an image of this size is not wanted.
  virtual bool Wants(int /*width*/, int /*height*/) noexcept { return true; }
  // Sets the scale to decode at (libjpeg's scale_num / scale_denom) once the header is read;
  // false when no scale is wanted. The whole image by default.
  virtual bool ChooseScale(jpeg_decompress_struct& /*cinfo*/) noexcept { return true; }
  // The rows are about to be decoded; false when they cannot be taken.
  virtual bool Begin(int width, int height, int source_depth) noexcept = 0;
  // Where row y is written; rows are asked for top to bottom, a few at a time.
  virtual Pixel* Row(int y) noexcept = 0;
  // Rows 0 .. rows - 1 hold their final pixels.
  virtual void RowsDone(int rows) noexcept = 0;
  // True to stop decoding early (the result is then thrown away).
  virtual bool StopRequested() noexcept { return false; }
};

bool StopRequested(RowSink* sink) { return sink != nullptr && sink->StopRequested(); }

// Reads scanlines into the sink's rows, `rows_done` telling how far it got; true when it got
// to the end. Once the data has ended, the rows left are plain grey: the caller fills them in
// without decoding them.
bool ReadRows(DecodeContext& context, RowSink& sink, int& rows_done) {
  j_decompress_ptr cinfo = &context.cinfo;
  const bool cmyk = cinfo->out_color_space == JCS_CMYK;
  const bool inverted = cinfo->saw_Adobe_marker;
  const int width = int(cinfo->output_width);
  JSAMPROW rows[kRowsPerRead];
  while (cinfo->output_scanline < cinfo->output_height) {
    if (sink.StopRequested()) return false;
    const int first = int(cinfo->output_scanline);
    const int count = std::min<int>(kRowsPerRead, int(cinfo->output_height) - first);
    for (int i = 0; i < count; ++i) rows[i] = reinterpret_cast<JSAMPROW>(sink.Row(first + i));
    const int got = int(jpeg_read_scanlines(cinfo, rows, JDIMENSION(count)));
    for (int i = 0; cmyk && i < got; ++i) {
      if (context.cmykProfile != nullptr)
        context.cmykProfile->ConvertRow(rows[i], width, inverted);
      else
        CmykRowToBgra(rows[i], width, inverted);
    }
    rows_done = first + got;
    if (got > 0) sink.RowsDone(rows_done);
    if (cinfo->output_scanline >= FirstMissingRow(cinfo, context.end)) break;
    if (got == 0) break;  // cannot happen with a memory source; guards against a loop
  }
  return cinfo->output_scanline == cinfo->output_height;
}

// Decodes the file into the sink. False when the header is unusable, there is no data or the
// sink takes nothing; when the data ends early or libjpeg fails after some rows, true with
// `rows_done` below the height. No local here may need a destructor (see the note at the top).
bool ReadJpeg(DecodeContext& context, ByteSpan data, RowSink& sink, int& rows_done) {
  j_decompress_ptr cinfo = &context.cinfo;
  context.sink = &sink;
  if (setjmp(context.errors.jump)) return rows_done > 0;

  jpeg_mem_src(cinfo, data.data(), static_cast<unsigned long>(data.size()));
  context.fill_memory_source = cinfo->src->fill_input_buffer;
  cinfo->src->fill_input_buffer = NoteEndOfData;
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  // The header ends with that of the first scan, whose data follows.
  if (cinfo->src->bytes_in_buffer == 0) return false;
  if (!IsAcceptableImageSize(cinfo->image_width, cinfo->image_height)) return false;
  if (!sink.Wants(int(cinfo->image_width), int(cinfo->image_height))) return false;

  cinfo->out_color_space = OutputSpaceFor(cinfo->jpeg_color_space);
  cinfo->dct_method = JDCT_ISLOW;
  if (!sink.ChooseScale(*cinfo)) return false;
  context.max_scans = MaxScansFor(std::uint64_t(cinfo->image_width) * cinfo->image_height);
  jpeg_start_decompress(cinfo);  // reads every scan of a progressive file
  if (cinfo->output_components != 4) return false;

  if (!sink.Begin(int(cinfo->output_width), int(cinfo->output_height),
                  cinfo->jpeg_color_space == JCS_GRAYSCALE ? 8 : 24)) {
    return false;
  }
  // When the rows stop early, destroying the struct is all that is left to do.
  if (ReadRows(context, sink, rows_done)) jpeg_finish_decompress(cinfo);
  return true;
}

// The rows of a whole image, reported to the decode's observer when it has one.
class ImageSink : public RowSink {
 public:
  explicit ImageSink(DecodeProgress* progress) : progress_(progress) {}

  bool Begin(int width, int height, int source_depth) noexcept override {
    image = Image::CreateUninitialised(width, height, 24);
    if (!image) return false;
    image->SetSourceDepth(source_depth);
    if (progress_ != nullptr) progress_->ImageCreated(*image);
    return true;
  }
  Pixel* Row(int y) noexcept override { return image->Row(y); }
  void RowsDone(int rows) noexcept override {
    if (progress_ != nullptr) progress_->RowsDone(rows);
  }
  bool StopRequested() noexcept override {
    return progress_ != nullptr && progress_->StopRequested();
  }

  std::optional<Image> image;

 private:
  DecodeProgress* const progress_;
};

// The image at the smallest DCT scale that covers what the request asks for: the IDCT makes the
// smaller image from the same coefficients, for a fraction of a whole decode's work. Only the
// scales libjpeg-turbo makes with its fast paths (1/8, 1/4, 1/2) are taken; the others cost
// about as much as the whole image.
class ReducedSink final : public ImageSink {
 public:
  explicit ReducedSink(const ReduceRequest& request) : ImageSink(nullptr), request_(request) {}

  bool ChooseScale(jpeg_decompress_struct& cinfo) noexcept override {
    const std::optional<ReduceRequest::Bounds> bounds =
        Bounds(int(cinfo.image_width), int(cinfo.image_height));
    if (!bounds) return false;
    for (const unsigned eighths : {1u, 2u, 4u}) {
      cinfo.scale_num = eighths;
      cinfo.scale_denom = 8;
      jpeg_calc_output_dimensions(&cinfo);
      const int width = int(cinfo.output_width);
      const int height = int(cinfo.output_height);
      if (width < bounds->cover.first || height < bounds->cover.second) continue;
      return width < bounds->below.first && height < bounds->below.second;
    }
    return false;
  }
  bool StopRequested() noexcept override {
    try {
      return request_.stopRequested && request_.stopRequested();
    } catch (const std::exception&) {
      return true;
    }
  }

 private:
  std::optional<ReduceRequest::Bounds> Bounds(int width, int height) noexcept {
    try {
      if (!request_.boundsFor || StopRequested()) return std::nullopt;
      return request_.boundsFor(width, height);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }

  const ReduceRequest& request_;
};

// Shrinks the rows as they come, keeping only the few the resampler still reads.
class ShrinkSink final : public RowSink {
 public:
  explicit ShrinkSink(const ShrinkRequest& request) : request_(request) {}

  bool Wants(int width, int height) noexcept override {
    size_ = RequestedShrinkSize(request_, width, height);
    return size_.has_value();
  }
  bool Begin(int width, int height, int source_depth) noexcept override {
    if (!size_) return false;
    try {
      rows_ = ShrinkingRows::Create(width, height, *size_, false, kRowsPerRead, request_);
    } catch (const std::exception&) {
      rows_.reset();
    }
    sourceDepth_ = source_depth;
    return rows_ != nullptr;
  }
  Pixel* Row(int y) noexcept override { return rows_->Row(y); }
  void RowsDone(int rows) noexcept override { rows_->RowsDone(rows); }
  bool StopRequested() noexcept override { return rows_ != nullptr && rows_->StopRequested(); }

  // Rows from `rows_done` down are the grey libjpeg gives for missing data.
  std::optional<ShrunkImage> Finish(int rows_done) {
    if (!rows_) return std::nullopt;
    return rows_->Finish(rows_done, kMissingPixel, sourceDepth_);
  }

 private:
  const ShrinkRequest& request_;
  std::optional<std::pair<int, int>> size_;
  std::unique_ptr<ShrinkingRows> rows_;
  int sourceDepth_ = 24;
};

// Owns the decompression struct for the length of one decode.
class JpegDecoder {
 public:
  JpegDecoder() {
    context_.cinfo.err = JpegErrorsThatJump(context_.errors);
    context_.progress.progress_monitor = LimitScans;
  }
  ~JpegDecoder() {
    if (created_) jpeg_destroy_decompress(&context_.cinfo);
  }
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  // Creating the struct may itself fail (out of memory), which libjpeg reports by error_exit.
  bool Create() {
    if (setjmp(context_.errors.jump)) return false;
    jpeg_create_decompress(&context_.cinfo);
    context_.cinfo.progress = &context_.progress;
    context_.cinfo.mem->max_memory_to_use = kMaxLibraryMemory;
    created_ = true;
    return true;
  }

  std::optional<Image> Decode(ByteSpan data, DecodeProgress* progress) {
    ImageSink sink(progress);
    return DecodeInto(data, sink);
  }

  // The image at a reduced scale, as a whole decode makes it (damage included), with the
  // full size it was reduced from.
  std::optional<ShrunkImage> DecodeReduced(ByteSpan data, const ReduceRequest& request) {
    ReducedSink sink(request);
    std::optional<Image> image = DecodeInto(data, sink);
    if (!image || sink.StopRequested()) return std::nullopt;
    return ShrunkImage{std::move(*image), int(context_.cinfo.image_width),
                       int(context_.cinfo.image_height)};
  }

  std::optional<ShrunkImage> DecodeShrunk(ByteSpan data, const ShrinkRequest& request) {
    ShrinkSink sink(request);
    int rows_done = 0;
    ReadColours(data);
    if (!ReadJpeg(context_, data, sink, rows_done)) return std::nullopt;
    std::optional<ShrunkImage> shrunk = sink.Finish(rows_done);
    if (shrunk) shrunk->image.SetColour(ImageColour());
    return shrunk;
  }

 private:
  // The rows libjpeg gives, the rest filled with grey when the data ends early.
  std::optional<Image> DecodeInto(ByteSpan data, ImageSink& sink) {
    int rows_done = 0;
    ReadColours(data);
    if (!ReadJpeg(context_, data, sink, rows_done) || !sink.image) return std::nullopt;
    std::optional<Image>& image = sink.image;
    for (int y = rows_done; y < image->Height(); ++y) {
      std::fill_n(image->Row(y), image->Width(), kMissingPixel);
    }
    image->SetColour(ImageColour());
    return std::move(image);
  }

  // Read before libjpeg starts, as nothing made inside ReadJpeg may need a destructor.
  void ReadColours(ByteSpan data) {
    colour_ = JpegFileColour(data);
    if (colour_ != nullptr) return;
    cmykProfile_ = CmykToSrgb::For(ReadJpegIccProfile(data));
    context_.cmykProfile = cmykProfile_ ? &*cmykProfile_ : nullptr;
  }
  // CMYK rows come out as sRGB: the file's profile describes the values it stores.
  SharedColourDescription ImageColour() const {
    return context_.cinfo.out_color_space == JCS_CMYK ? nullptr : colour_;
  }

  SharedColourDescription colour_;
  std::optional<CmykToSrgb> cmykProfile_;
  DecodeContext context_{};
  bool created_ = false;
};

// Runs `decode` with a decoder of its own; none when the decoder cannot be made or memory
// runs out.
template <typename Decode>
auto WithJpegDecoder(Decode decode) -> decltype(decode(std::declval<JpegDecoder&>())) {
  try {
    JpegDecoder decoder;
    if (!decoder.Create()) return std::nullopt;
    return decode(decoder);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<Image> DecodeJpegWith(ByteSpan data, DecodeProgress* progress) {
  return WithJpegDecoder([&](JpegDecoder& decoder) { return decoder.Decode(data, progress); });
}

std::optional<Image> DecodeJpeg(ByteSpan data) { return DecodeJpegWith(data, nullptr); }

// The size in the frame header (SOFn), found by walking the markers before it as libjpeg does.
std::optional<std::pair<int, int>> JpegDeclaredSize(ByteSpan data) {
  if (!RecognisesJpeg(data)) return std::nullopt;
  std::size_t pos = 2;
  while (pos + 4 <= data.size()) {
    // Stray bytes before a marker, fill bytes and a stuffed zero (no marker) are skipped.
    if (data[pos] != 0xFF || data[pos + 1] == 0xFF || data[pos + 1] == 0x00) {
      ++pos;
      continue;
    }
    const std::uint8_t marker = data[pos + 1];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length follows
      pos += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image end or scan, no frame
    const std::size_t length = (std::size_t(data[pos + 2]) << 8) | data[pos + 3];
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 8 || pos + 9 > data.size()) return std::nullopt;
      const int height = (data[pos + 5] << 8) | data[pos + 6];
      const int width = (data[pos + 7] << 8) | data[pos + 8];
      if (width == 0 || height == 0 || !IsAcceptableImageSize(width, height)) return std::nullopt;
      return std::make_pair(width, height);
    }
    // libjpeg reads a length below 2 as a segment without data.
    pos += 2 + std::max<std::size_t>(length, 2);
  }
  return std::nullopt;
}

std::optional<ShrunkImage> DecodeJpegReduced(ByteSpan data, const ReduceRequest& request) {
  if (!RecognisesJpeg(data)) return std::nullopt;
  return WithJpegDecoder(
      [&](JpegDecoder& decoder) { return decoder.DecodeReduced(data, request); });
}

}  // namespace

const ImageDecoder kJpegDecoder{
    "jpeg",           RecognisesJpeg,   DecodeJpeg,       DecodeJpegReporting,
    DecodeJpegShrunk, JpegDeclaredSize, DecodeJpegReduced};

std::optional<Image> DecodeJpegReporting(ByteSpan data, DecodeProgress& progress) {
  return DecodeJpegWith(data, &progress);
}

std::optional<ShrunkImage> DecodeJpegShrunk(ByteSpan data, const ShrinkRequest& request) {
  if (!RecognisesJpeg(data)) return std::nullopt;
  return WithJpegDecoder([&](JpegDecoder& decoder) { return decoder.DecodeShrunk(data, request); });
}

}  // namespace vexlor
