// Small valid files of every format the general loader reads, made with the format libraries.
// They are the seed corpus of fuzz/fuzz_decode_memory; to write them there, run
//   VEXLOR_WRITE_FUZZ_SEEDS=fuzz/corpus/fuzz_decode_memory unit_tests
//   --gtest_filter='FuzzSeedCorpus*'
// Without the variable the test only checks that every seed is made and small.

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <openjpeg.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "imaging/encoders/encoders.h"
#include "imaging/general_loader.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Every generated seed is this many pixels on each side, which keeps it within the size check
// below.
constexpr int kSide = 8;

// Writes the low `bytes` bytes of value, least significant first, the byte order of the BMP and
// ICO header fields.
void PutLittle(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// A fixed pattern that differs by position and channel; the cast wraps, so x 7, y 7, channel 2
// gives 210 + 35 + 140 = 385, stored as 129.
std::uint8_t Sample(int x, int y, int channel) {
  return std::uint8_t(x * 30 + y * 5 + channel * 70);
}

// 24-bit bottom-up BMP, rows padded to four bytes.
Bytes MakeBmp() {
  // Rows are rounded up to four bytes: (8 * 3 + 3) / 4 * 4 = 24, already a multiple of four, so
  // the padding below adds nothing at this side.
  const int row_bytes = (kSide * 3 + 3) / 4 * 4;
  const std::uint32_t data_size = std::uint32_t(row_bytes * kSide);
  Bytes out = {'B', 'M'};
  // The file size is the 14-byte file header plus the 40-byte info header plus the pixel data;
  // after a reserved field comes the offset of the pixels.
  PutLittle(out, 14 + 40 + data_size, 4);
  PutLittle(out, 0, 4);
  PutLittle(out, 14 + 40, 4);
  // Info header size, then width and a positive height, the height that makes rows run bottom-up.
  for (std::uint32_t v : {40u, std::uint32_t(kSide), std::uint32_t(kSide)}) PutLittle(out, v, 4);
  PutLittle(out, 1, 2);   // planes
  PutLittle(out, 24, 2);  // bits per pixel
  for (std::uint32_t v : {0u, data_size, 2835u, 2835u, 0u, 0u}) PutLittle(out, v, 4);
  // Rows go from the bottom up and each pixel as blue, green, red.
  for (int y = kSide - 1; y >= 0; --y) {
    for (int x = 0; x < kSide; ++x) {
      for (int c = 2; c >= 0; --c) out.push_back(Sample(x, y, c));
    }
    out.resize(out.size() + std::size_t(row_bytes - kSide * 3), 0);
  }
  return out;
}

// An ICO file whose one entry is a PNG.
Bytes MakeIco(const Bytes& png) {
  Bytes out;
  for (std::uint32_t v : {0u, 1u, 1u}) PutLittle(out, v, 2);  // reserved, type icon, count
  // The entry's width and height bytes, then two zero bytes.
  out.push_back(kSide), out.push_back(kSide), out.push_back(0), out.push_back(0);
  PutLittle(out, 1, 2);   // planes
  PutLittle(out, 32, 2);  // bits per pixel
  PutLittle(out, std::uint32_t(png.size()), 4);
  // The PNG starts after the 6-byte header and the single 16-byte directory entry.
  PutLittle(out, 6 + 16, 4);
  out.insert(out.end(), png.begin(), png.end());
  return out;
}

// giflib write callback: appends to the Bytes passed to EGifOpen as user data and reports every
// byte as written.
int AppendGifBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// Two frames, the second transparent where its index is 0, with delays and a loop count.
Bytes MakeGif() {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
  // A failed open gives an empty seed, which the size check then reports by name.
  if (!gif) return {};
  const GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  // Asks giflib for the GIF89 version, the one the extension blocks written below need.
  EGifSetGifVersion(gif, true);
  // An 8 x 8 logical screen with the four-colour map as its global map.
  bool ok = EGifPutScreenDesc(gif, kSide, kSide, 2, 0, map) == GIF_OK;
  const GifByteType loop[3] = {1, 0, 0};
  // The NETSCAPE2.0 application extension is where GIF readers find the loop count.
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
       EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
  // Each `ok &&` chain stops at the first failure, and the loop ends with it.
  for (int frame = 0; frame < 2 && ok; ++frame) {
    const GifByteType control[4] = {GifByteType(frame == 1 ? 0x09 : 0x04), 10, 0,
                                    0};  // disposal, transparency
    // Frame 1 is 7 x 7 and placed at (1, 1), so it stays inside the 8 x 8 screen; frame 0 fills
    // it.
    ok =
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK &&
        EGifPutImageDesc(gif, frame, frame, kSide - frame, kSide - frame, false, nullptr) == GIF_OK;
    for (int y = 0; y < kSide - frame && ok; ++y) {
      GifPixelType line[kSide];
      // The indices cycle through all four map entries along the diagonals.
      for (int x = 0; x < kSide - frame; ++x) line[x] = GifPixelType((x + y + frame) % 4);
      ok = EGifPutLine(gif, line, kSide - frame) == GIF_OK;
    }
  }
  // EGifCloseFile is evaluated first, so the handle is released even when an earlier step failed.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  GifFreeMapObject(map);
  return ok ? out : Bytes();
}

Bytes MakeTiff(const testing::TempDir& dir) {
  const std::string path = dir.File("seed.tif");
  // libtiff is given a path here, so the seed is written into the temporary folder and read back
  // as bytes.
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (!tiff) return {};
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kSide);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kSide);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  // Four rows per strip gives two LZW strips for the eight rows.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4);
  bool ok = true;
  for (int y = 0; y < kSide && ok; ++y) {
    std::uint8_t row[kSide * 3];
    for (int x = 0; x < kSide; ++x) {
      for (int c = 0; c < 3; ++c) row[x * 3 + c] = Sample(x, y, c);
    }
    // A failed row ends the loop, yet TIFFClose below still runs, and the seed comes back empty.
    ok = TIFFWriteScanline(tiff, row, std::uint32_t(y), 0) == 1;
  }
  TIFFClose(tiff);
  return ok ? testing::ReadBytes(path) : Bytes();
}

// A lossless JPEG 2000 codestream (J2K) or JP2 file.
Bytes MakeJpeg2000(const testing::TempDir& dir, OPJ_CODEC_FORMAT format) {
  const std::string path = dir.File(format == OPJ_CODEC_J2K ? "seed.j2k" : "seed.jp2");
  opj_image_cmptparm_t components[3];
  std::memset(components, 0, sizeof(components));
  // Three components, each 8 x 8 at 8-bit precision and not subsampled.
  for (auto& c : components) c.dx = 1, c.dy = 1, c.w = kSide, c.h = kSide, c.prec = 8;
  opj_image_t* image = opj_image_create(3, components, OPJ_CLRSPC_SRGB);
  if (!image) return {};
  // The image area ends at (8, 8), matching the components.
  image->x1 = kSide, image->y1 = kSide;
  // Component data holds one int per pixel in row order, so index i is column i % 8, row i / 8.
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < kSide * kSide; ++i)
      image->comps[c].data[i] = Sample(i % kSide, i / kSide, c);
  }
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  // Two resolution levels suit an 8 x 8 image; a single layer at rate 0 is OpenJPEG's request for
  // lossless coding.
  parameters.numresolution = 2;
  parameters.tcp_numlayers = 1;
  parameters.tcp_rates[0] = 0;
  parameters.cp_disto_alloc = 1;
  opj_codec_t* codec = opj_create_compress(format);
  opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
  // The chain stops at the first failing stage; the stream, codec and image are released below
  // whichever stage failed.
  bool ok = codec && stream && opj_setup_encoder(codec, &parameters, image) &&
            opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
            opj_end_compress(codec, stream);
  if (stream) opj_stream_destroy(stream);
  if (codec) opj_destroy_codec(codec);
  opj_image_destroy(image);
  return ok ? testing::ReadBytes(path) : Bytes();
}

std::vector<std::pair<std::string, Bytes>> MakeSeeds(const testing::TempDir& dir) {
  // The RGBA gradient gives the PNG seed, and the same PNG bytes become the ICO entry.
  const Image rgba = testing::MakeGradientImage(kSide, kSide, 32);
  const Image photo = testing::MakePhotoLikeImage(16, 16);
  // value_or turns a failed encode into an empty seed, which the size check reports.
  const Bytes png = EncodePng(rgba, 32).value_or(Bytes());
  return {
      {"rgba.png", png},
      {"palette.png", EncodePng(testing::MakeGradientImage(kSide, 2, 24), 4).value_or(Bytes())},
      {"photo.jpg", EncodeJpeg(photo, 75).value_or(Bytes())},
      {"rgb.bmp", MakeBmp()},
      {"anim.gif", MakeGif()},
      {"rgb.tif", MakeTiff(dir)},
      {"rgb.j2k", MakeJpeg2000(dir, OPJ_CODEC_J2K)},
      {"rgb.jp2", MakeJpeg2000(dir, OPJ_CODEC_JP2)},
      {"png.ico", MakeIco(png)},
  };
}

TEST(FuzzSeedCorpus, EverySeedIsMadeAndSmall) {
  testing::TempDir dir;
  const auto seeds = MakeSeeds(dir);
  for (const auto& [name, bytes] : seeds) {
    SCOPED_TRACE(name);
    EXPECT_GT(bytes.size(), 20u);
    EXPECT_LT(bytes.size(), 4096u);
  }
  // Seeds are written only when the variable names a folder; it must already exist, or out.good()
  // fails for each seed.
  const char* target = std::getenv("VEXLOR_WRITE_FUZZ_SEEDS");
  if (!target) return;
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(std::string(target) + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_TRUE(out.good()) << name;
  }
}

// ---- Reading the seeds back with the format libraries, independently of our decoders ----

struct GifSource {
  // Points at the caller's bytes without owning them; offset advances with each read.
  const Bytes* bytes;
  std::size_t offset = 0;
};

int ReadGifBytes(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  // Near the end fewer bytes come back, down to zero, so giflib sees a short read.
  const std::size_t n = std::min(std::size_t(length), source->bytes->size() - source->offset);
  std::memcpy(out, source->bytes->data() + source->offset, n);
  source->offset += n;
  return int(n);
}

int GifFrameCount(const Bytes& bytes) {
  GifSource source{&bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadGifBytes, &error);
  if (!gif) return -1;
  // DGifSlurp reads every frame; -1 marks an open or read failure, apart from any real count.
  const int frames = DGifSlurp(gif) == GIF_OK ? gif->ImageCount : -1;
  DGifCloseFile(gif, &error);
  return frames;
}

bool TiffReads(const testing::TempDir& dir, const Bytes& bytes) {
  TIFF* tiff = TIFFOpen(dir.Write("check.tif", bytes).c_str(), "r");
  if (!tiff) return false;
  // TIFFReadRGBAImage needs a raster of width x height 32-bit pixels.
  std::vector<std::uint32_t> pixels(kSide * kSide);
  const bool ok = TIFFReadRGBAImage(tiff, kSide, kSide, pixels.data(), 0) == 1;
  TIFFClose(tiff);
  return ok;
}

bool Jpeg2000Reads(const testing::TempDir& dir, const Bytes& bytes, OPJ_CODEC_FORMAT format) {
  const std::string path = dir.Write("check.jpeg2000", bytes);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  opj_codec_t* codec = opj_create_decompress(format);
  opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_TRUE);
  opj_image_t* image = nullptr;
  // Besides decoding, the image must have three components and the expected width.
  const bool ok = codec && stream && opj_setup_decoder(codec, &parameters) &&
                  opj_read_header(stream, codec, &image) && opj_decode(codec, stream, image) &&
                  opj_end_decompress(codec, stream) && image->numcomps == 3 && image->x1 == kSide;
  if (image) opj_image_destroy(image);
  if (stream) opj_stream_destroy(stream);
  if (codec) opj_destroy_codec(codec);
  return ok;
}

// True for the formats not checked here.
bool ReadsBackWithItsLibrary(const testing::TempDir& dir, const std::string& name,
                             const Bytes& bytes) {
  // A GIF must read back with exactly its two frames.
  if (name.ends_with(".gif")) return GifFrameCount(bytes) == 2;
  if (name.ends_with(".tif")) return TiffReads(dir, bytes);
  if (name.ends_with(".j2k")) return Jpeg2000Reads(dir, bytes, OPJ_CODEC_J2K);
  if (name.ends_with(".jp2")) return Jpeg2000Reads(dir, bytes, OPJ_CODEC_JP2);
  return true;
}

TEST(FuzzSeedCorpus, OtherFormatSeedsReadBackWithTheirLibraries) {
  testing::TempDir dir;
  for (const auto& [name, bytes] : MakeSeeds(dir)) {
    EXPECT_TRUE(ReadsBackWithItsLibrary(dir, name, bytes)) << name;
  }
}

TEST(FuzzSeedCorpus, PngAndJpegSeedsDecode) {
  testing::TempDir dir;
  for (const auto& [name, bytes] : MakeSeeds(dir)) {
    // PNG and JPEG go through DecodeImageMemory, not a format library.
    if (name.ends_with(".png") || name.ends_with(".jpg")) {
      EXPECT_TRUE(DecodeImageMemory(bytes)) << name;
    }
  }
}

}  // namespace
}  // namespace vexlor
