// JPEG through libjpeg-turbo, written to memory. libjpeg reports errors through a callback
// that must not return, so it longjmps; the function that drives the library keeps only
// trivially destructible locals, and buffers live in the caller's frame.

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <new>
#include <vector>

#include "imaging/colour/file_colours.h"
#include "imaging/encoders/encoders.h"
#include "imaging/image_ops.h"
#include "imaging/libjpeg_errors.h"

namespace vexlor {

namespace {

struct EncodeContext {
  jpeg_compress_struct cinfo;
  JpegErrorJump errors;
};

// The row handed to libjpeg: the image's own pixels (B, G, R and an ignored fourth byte), or
// for an image with alpha the row composited over white in `scratch`.
JSAMPROW RowFor(const Image& image, int y, Pixel* scratch) {
  const Pixel* row = image.Row(y);
  if (!image.HasAlpha()) {
    // libjpeg only reads its input rows, whatever the pointer type says.
    return reinterpret_cast<JSAMPROW>(const_cast<Pixel*>(row));
  }
  for (int x = 0; x < image.Width(); ++x) scratch[x] = CompositeOverWhite(row[x]);
  return reinterpret_cast<JSAMPROW>(scratch);
}

// No local here may need a destructor (see the note at the top). `buffer` and `size` receive
// libjpeg's output buffer, which the caller frees whatever the outcome.
bool WriteJpeg(EncodeContext& context, const Image& image, int quality, Pixel* scratch,
               unsigned char** buffer, unsigned long* size) {
  j_compress_ptr cinfo = &context.cinfo;
  if (setjmp(context.errors.jump)) return false;

  jpeg_mem_dest(cinfo, buffer, size);
  cinfo->image_width = JDIMENSION(image.Width());
  cinfo->image_height = JDIMENSION(image.Height());
  cinfo->input_components = 4;
  cinfo->in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(cinfo);  // YCbCr with 4:2:0 chroma subsampling
  jpeg_set_quality(cinfo, quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  if (const IccBytes* profile = EmbeddableProfile(image)) {
    jpeg_write_icc_profile(cinfo, profile->data(), unsigned(profile->size()));
  }
  while (cinfo->next_scanline < cinfo->image_height) {
    JSAMPROW row = RowFor(image, int(cinfo->next_scanline), scratch);
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

// Owns the compression struct and libjpeg's output buffer for the length of one encode.
class JpegEncoder {
 public:
  JpegEncoder() { context_.cinfo.err = JpegErrorsThatJump(context_.errors); }
  ~JpegEncoder() {
    if (created_) jpeg_destroy_compress(&context_.cinfo);
    std::free(buffer_);
  }
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;

  bool Create() {
    if (setjmp(context_.errors.jump)) return false;
    jpeg_create_compress(&context_.cinfo);
    created_ = true;
    return true;
  }

  std::optional<EncodedBytes> Encode(const Image& image, int quality) {
    std::vector<Pixel> scratch(image.HasAlpha() ? std::size_t(image.Width()) : 0);
    if (!WriteJpeg(context_, image, quality, scratch.data(), &buffer_, &size_)) return std::nullopt;
    return EncodedBytes(buffer_, buffer_ + size_);
  }

 private:
  EncodeContext context_{};
  bool created_ = false;
  unsigned char* buffer_ = nullptr;
  unsigned long size_ = 0;
};

}  // namespace

std::optional<EncodedBytes> EncodeJpeg(const Image& image, int quality) {
  if (image.IsEmpty() || image.Width() > JPEG_MAX_DIMENSION ||
      image.Height() > JPEG_MAX_DIMENSION) {
    return std::nullopt;
  }
  try {
    JpegEncoder encoder;
    if (!encoder.Create()) return std::nullopt;
    return encoder.Encode(image, std::clamp(quality, 0, 100));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace vexlor
