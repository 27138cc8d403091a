// Decoding large JPEG and PNG files: our full path against plain libjpeg-turbo. Encoding is in
// encode_bench.cpp.
//
// The files are made once with our encoders and kept in /tmp/vexlor-bench, so that runs compare
// the same bytes; their paths are printed, so that `time djpeg -outfile /dev/null FILE` can be
// run on the same JPEG.

#include <benchmark/benchmark.h>

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <sys/mman.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_images.h"
#include "imaging/encoders/encoders.h"
#include "imaging/general_loader.h"
#include "platform/file_io.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kFolder = "/tmp/vexlor-bench";

// The bytes of a fixture file, made on first use.
const Bytes& Fixture(const std::string& name, Bytes (*make)()) {
  static std::vector<std::pair<std::string, std::unique_ptr<Bytes>>> cache;
  for (const auto& [cached_name, bytes] : cache) {
    if (cached_name == name) return *bytes;
  }
  const std::string path = kFolder + "/" + name;
  auto bytes = ReadWholeFile(path);
  if (!bytes || bytes->empty()) {
    std::filesystem::create_directories(kFolder);
    bytes = make();
    WriteFileAtomically(path, *bytes);
  }
  std::fprintf(stderr, "fixture %s: %zu bytes\n", path.c_str(), bytes->size());
  cache.emplace_back(name, std::make_unique<Bytes>(std::move(*bytes)));
  return *cache.back().second;
}

const Bytes& PhotoJpeg() {
  return Fixture("photo_6000x4000_q90.jpg", [] {
    return EncodeJpeg(bench::MakePhoto(6000, 4000, 20, false), 90).value_or(Bytes());
  });
}

const Bytes& RgbaPng() {
  return Fixture("rgba_4000x3000.png", [] {
    return EncodePng(bench::MakePhoto(4000, 3000, 3, true), 32).value_or(Bytes());
  });
}

void DecodeJpegOurs(benchmark::State& state) {
  const Bytes& file = PhotoJpeg();
  for (auto _ : state) {
    auto image = DecodeImageMemory(file);
    if (!image) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}
BENCHMARK(DecodeJpegOurs)->Unit(benchmark::kMillisecond);

// libjpeg-turbo alone, as djpeg decodes (accurate DCT, smooth chroma upsampling), into a fresh
// buffer each time as our path does. JCS_RGB is what djpeg writes; JCS_EXT_BGRA is our layout.
// The variant with large pages shows what they would change; our images do not ask for them
// (see platform/memory_hints.h).
template <J_COLOR_SPACE kSpace, bool kLargePages>
void DecodeJpegRawLibjpeg(benchmark::State& state) {
  const Bytes& file = PhotoJpeg();
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = kSpace;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride =
        std::size_t(cinfo.output_width) * std::size_t(cinfo.output_components);
    const std::size_t bytes = stride * cinfo.output_height;
    std::unique_ptr<JSAMPLE[]> pixels(new JSAMPLE[bytes]);
    if (kLargePages) madvise(pixels.get(), bytes, MADV_HUGEPAGE);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW rows[16];
      const JDIMENSION first = cinfo.output_scanline;
      const JDIMENSION count = std::min<JDIMENSION>(16, cinfo.output_height - first);
      for (JDIMENSION i = 0; i < count; ++i) rows[i] = pixels.get() + (first + i) * stride;
      jpeg_read_scanlines(&cinfo, rows, count);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.get());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}
BENCHMARK(DecodeJpegRawLibjpeg<JCS_EXT_BGRA, true>)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeJpegRawLibjpeg<JCS_EXT_BGRA, false>)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeJpegRawLibjpeg<JCS_RGB, false>)->Unit(benchmark::kMillisecond);

void DecodePngOurs(benchmark::State& state) {
  const Bytes& file = RgbaPng();
  for (auto _ : state) {
    auto image = DecodeImageMemory(file);
    if (!image) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}
BENCHMARK(DecodePngOurs)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexlor
