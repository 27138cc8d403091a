// Save As: our PNG and JPEG encoders on large images, each next to a reference run in the same
// process on the same pixels:
//   - PNG: libpng with every setting left at its default (all five filters chosen per row by
//     libpng, zlib level 6), given RGB or RGBA rows as a converter reading a PPM/PAM would;
//   - JPEG: libjpeg-turbo as `cjpeg -quality 90` drives it (jpeg_set_defaults, then quality
//     90 with baseline tables), given RGB rows as cjpeg reads them from a PPM.
// The references' inputs are converted before timing starts. Each benchmark reports the size
// of what it wrote in the counter `bytes`; our outputs are decoded once after timing and
// compared with the input, so a fast but wrong encoder shows as an error.
//
// Run with repetitions and interleaving, e.g.
//   vexlor_bench --benchmark_filter=Save --benchmark_repetitions=7 \
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_images.h"
#include "imaging/encoders/encoders.h"
#include "imaging/general_loader.h"
#include "imaging/image_ops.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Image& PngPhoto() {
  static const Image image = bench::MakePhoto(4000, 3000, 3, true);
  return image;
}

const Image& PngScreenshot() {
  static const Image image = bench::MakeScreenshot(1920, 1080);
  return image;
}

const Image& JpegPhoto() {
  static const Image image = bench::MakePhoto(6000, 4000, 20, false);
  return image;
}

// The image's pixels as R, G, B (and A) bytes, `channels` per pixel, row after row.
Bytes InterleavedBytes(const Image& image, int channels) {
  Bytes out;
  out.reserve(image.PixelCount() * std::size_t(channels));
  for (std::size_t i = 0; i < image.PixelCount(); ++i) {
    const Pixel p = image.Pixels()[i];
    out.push_back(std::uint8_t(PixelRed(p)));
    out.push_back(std::uint8_t(PixelGreen(p)));
    out.push_back(std::uint8_t(PixelBlue(p)));
    if (channels == 4) out.push_back(std::uint8_t(PixelAlpha(p)));
  }
  return out;
}

// ---- PNG ----

void AppendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}
[[noreturn]] void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

bool WriteDefaultPng(png_structp png, png_infop info, int width, int height, int channels,
                     png_bytepp rows, Bytes& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, AppendPng, NoFlush);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

// libpng with its defaults, from interleaved R, G, B (, A) bytes.
Bytes EncodePngWithLibpngDefaults(const Bytes& pixels, int width, int height, int channels) {
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[std::size_t(y)] = const_cast<png_bytep>(pixels.data()) +
                           std::size_t(y) * std::size_t(width) * std::size_t(channels);
  }
  Bytes out;
  out.reserve(pixels.size() / 8);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, nullptr);
  png_infop info = png_create_info_struct(png);
  if (!WriteDefaultPng(png, info, width, height, channels, rows.data(), out)) out.clear();
  png_destroy_write_struct(&png, &info);
  return out;
}

// Our PNG encoder as Save As calls it, at the depth the image came with.
void SavePngOurs(benchmark::State& state, const Image& image, int depth) {
  Bytes last;
  for (auto _ : state) {
    auto file = EncodePng(image, depth);
    if (!file) return state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(file->data());
    last = std::move(*file);
  }
  state.counters["bytes"] = double(last.size());
  auto decoded = DecodeImageMemory(last);
  if (!decoded || decoded->Width() != image.Width() || decoded->Height() != image.Height() ||
      !std::equal(image.Pixels(), image.Pixels() + image.PixelCount(), decoded->Pixels())) {
    state.SkipWithError("the file does not hold the image's pixels");
  }
}

void SavePngReference(benchmark::State& state, const Image& image) {
  const int channels = image.HasAlpha() ? 4 : 3;
  const Bytes pixels = InterleavedBytes(image, channels);
  Bytes last;
  for (auto _ : state) {
    Bytes file = EncodePngWithLibpngDefaults(pixels, image.Width(), image.Height(), channels);
    if (file.empty()) return state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(file.data());
    last = std::move(file);
  }
  state.counters["bytes"] = double(last.size());
}

void SavePng_Photo4000x3000Rgba_Ours(benchmark::State& state) {
  SavePngOurs(state, PngPhoto(), 32);
}
void SavePng_Photo4000x3000Rgba_LibpngDefaults(benchmark::State& state) {
  SavePngReference(state, PngPhoto());
}
void SavePng_Screenshot1920x1080_Ours(benchmark::State& state) {
  SavePngOurs(state, PngScreenshot(), 24);
}
void SavePng_Screenshot1920x1080_LibpngDefaults(benchmark::State& state) {
  SavePngReference(state, PngScreenshot());
}
BENCHMARK(SavePng_Photo4000x3000Rgba_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(SavePng_Photo4000x3000Rgba_LibpngDefaults)->Unit(benchmark::kMillisecond);
BENCHMARK(SavePng_Screenshot1920x1080_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(SavePng_Screenshot1920x1080_LibpngDefaults)->Unit(benchmark::kMillisecond);

// ---- JPEG ----

// As cjpeg -quality 90 compresses a PPM: RGB input, defaults, quality 90 with baseline tables.
Bytes EncodeJpegLikeCjpeg(const Bytes& rgb, int width, int height) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t stride = std::size_t(width) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.data()) + cinfo.next_scanline * stride;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// Also reports in `same_as_cjpeg` whether the file is byte for byte the reference's.
void SaveJpeg_Photo6000x4000Q90_Ours(benchmark::State& state) {
  const Image& image = JpegPhoto();
  Bytes last;
  for (auto _ : state) {
    auto file = EncodeJpeg(image, 90);
    if (!file) return state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(file->data());
    last = std::move(*file);
  }
  state.counters["bytes"] = double(last.size());
  const Bytes reference =
      EncodeJpegLikeCjpeg(InterleavedBytes(image, 3), image.Width(), image.Height());
  state.counters["same_as_cjpeg"] = last == reference ? 1 : 0;
}

void SaveJpeg_Photo6000x4000Q90_CjpegDefaults(benchmark::State& state) {
  const Image& image = JpegPhoto();
  const Bytes rgb = InterleavedBytes(image, 3);
  Bytes last;
  for (auto _ : state) {
    Bytes file = EncodeJpegLikeCjpeg(rgb, image.Width(), image.Height());
    benchmark::DoNotOptimize(file.data());
    last = std::move(file);
  }
  state.counters["bytes"] = double(last.size());
}
BENCHMARK(SaveJpeg_Photo6000x4000Q90_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveJpeg_Photo6000x4000Q90_CjpegDefaults)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexlor
