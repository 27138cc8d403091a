#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

#include "imaging/encoders/encoders.h"
#include "imaging/image_ops.h"
#include "imaging/loading.h"
#include "text/image_extensions.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBmpFile;

const std::vector<DisplaySize> kTwoDisplays = {{1920, 1080}, {2560, 1440}};

TEST(SmartShrinkSize, ShrinksOnlyWhenBothSidesExceedTheLargestDisplaySide) {
  struct Case {
    int w, h;
    std::optional<std::pair<int, int>> expected;
  };
  const Case cases[] = {
      {8000, 6000, {{3413, 2560}}}, {6000, 8000, {{2560, 3413}}}, {2561, 2561, {{2560, 2560}}},
      {10000, 2000, std::nullopt},  {2560, 4000, std::nullopt},   {2560, 2560, std::nullopt},
      {100, 100, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto size = SmartShrinkSize(c.w, c.h, kTwoDisplays);
    ASSERT_EQ(size.has_value(), c.expected.has_value()) << c.w << "x" << c.h;
    if (size) {
      EXPECT_EQ(size->width, c.expected->first) << c.w << "x" << c.h;
      EXPECT_EQ(size->height, c.expected->second) << c.w << "x" << c.h;
    }
  }
  EXPECT_FALSE(SmartShrinkSize(8000, 6000, {}));
}

TEST(IsViewableExtension, FollowsTheTable) {
  for (const char* ext : {"bmp", "jpg", "JPEG", "jp2", "png", "Gif", "ico", "icns", "tif", "TIFF",
                          "webp", "WEBP", "heic", "HEIF", "avif", "jxl"}) {
    EXPECT_TRUE(IsViewableExtension(ext)) << ext;
  }
  for (const char* ext : {"tga", "", "txt", "jpg2", "webpx", "heics", "avifs", "jxll"}) {
    EXPECT_FALSE(IsViewableExtension(ext)) << ext;
  }
}

TEST(FlattenIconImage, KeepsSizeAndDepthAndMakesASurface) {
  auto icon32 = Image::Create(5, 3, 32, MakePixel(10, 20, 30, 40));
  icon32->SetHasDrawingSurface(false);
  auto flat32 = FlattenIconImage(std::move(*icon32));
  ASSERT_TRUE(flat32);
  EXPECT_TRUE(flat32->HasDrawingSurface());
  EXPECT_EQ(flat32->Depth(), 32);
  EXPECT_EQ(flat32->Width(), 5);
  EXPECT_EQ(*ReadPixel(*flat32, 4, 2), MakePixel(10, 20, 30, 40));

  auto icon24 = Image::Create(2, 7, 24, MakePixel(1, 2, 3));
  icon24->SetHasDrawingSurface(false);
  auto flat24 = FlattenIconImage(std::move(*icon24));
  ASSERT_TRUE(flat24);
  EXPECT_EQ(flat24->Depth(), 24);
  EXPECT_EQ(flat24->Height(), 7);
  EXPECT_EQ(*ReadPixel(*flat24, 1, 6), MakePixel(1, 2, 3));
}

// Whether `path` is a conversion output for the source file `name`: "<name>.XXXXXX.tmp" in
// `folder`, six letters or digits in place of the X.
bool IsConversionOutput(const std::string& path, const std::string& folder,
                        const std::string& name) {
  const std::string head = folder + name + ".";
  if (path.size() != head.size() + 10 || !path.starts_with(head) || !path.ends_with(".tmp"))
    return false;
  return std::all_of(path.begin() + long(head.size()), path.end() - 4,
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

// A loader whose displays and WebP converter the test controls.
struct LoaderFixture {
  TempDir dir;
  TempFileSet temp_files;
  std::vector<std::vector<std::string>> converter_calls;
  std::vector<DisplaySize> displays = kTwoDisplays;
  ImageLoader loader;

  explicit LoaderFixture(LoadSettings settings = {})
      : loader(LoaderEnvironment{settings, [this] { return displays; }, dir.path() + "/tmp/",
                                 WebpConverter{"dwebp",
                                               [this](const std::string&,
                                                      const std::vector<std::string>& args) {
                                                 converter_calls.push_back(args);
                                                 return false;
                                               }}},
               temp_files) {
    std::filesystem::create_directory(dir.path() + "/tmp");
  }

  std::string WriteBmp(const std::string& name, int w, int h, Pixel fill) {
    return WriteBmpFile(dir, name, *Image::Create(w, h, 24, fill));
  }
};

TEST(LoadImageFile, RecordsTheLoadAndShrinksLargeImages) {
  LoaderFixture f;
  const std::string big = f.WriteBmp("big.bmp", 2600, 2700, MakePixel(9, 99, 199));
  if (big.empty()) GTEST_SKIP() << "BMP encoder not available";
  const std::optional<LoadedImage> result = f.loader.Load(big);
  ASSERT_TRUE(result);
  const LoadedImage& loaded = *result;
  const Image* image = loaded.Image.get();
  EXPECT_EQ(loaded.Path, big);
  EXPECT_TRUE(loaded.Shrunk);
  EXPECT_EQ(loaded.Width, 2560);
  EXPECT_EQ(loaded.Height, 2658);
  EXPECT_EQ(loaded.FullWidth, 2600);
  EXPECT_EQ(loaded.FullHeight, 2700);
  ASSERT_TRUE(loaded.FullImage.Get());
  EXPECT_EQ(loaded.FullImage.Get()->Width(), 2600);
  EXPECT_EQ(*ReadPixel(*image, 100, 100), MakePixel(9, 99, 199));
  EXPECT_NE(loaded.FileDate, 0);

  // A small file is not shrunk.
  const std::string small = f.WriteBmp("small.bmp", 30, 20, MakePixel(1, 2, 3));
  const std::optional<LoadedImage> second = f.loader.Load(small);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->Shrunk);
  EXPECT_FALSE(second->FullImage);
  EXPECT_EQ(second->Width, 30);
  EXPECT_EQ(second->FullWidth, 30);
}

TEST(LoadImageFile, DisableSmartShrinkKeepsFullSize) {
  LoaderFixture f(LoadSettings{true, true});
  const std::string big = f.WriteBmp("big.bmp", 2600, 2700, MakePixel(9, 99, 199));
  if (big.empty()) GTEST_SKIP() << "BMP encoder not available";
  const std::optional<LoadedImage> loaded = f.loader.Load(big);
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded->Shrunk);
  EXPECT_FALSE(loaded->FullImage);
  EXPECT_EQ(loaded->Width, 2600);
}

TEST(LoadImageFile, FailureGivesNoneAndConvertsOnlyWebpNames) {
  LoaderFixture f;
  const std::uint8_t junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  EXPECT_FALSE(f.loader.Load(f.dir.Write("junk.jpg", junk)));
  EXPECT_FALSE(f.loader.Load(f.dir.File("missing.png")));
  EXPECT_FALSE(f.loader.Load(f.dir.path()));
  EXPECT_TRUE(f.converter_calls.empty());

  // An undecodable .webp (any case) goes to the converter with an argument vector; its output
  // file is made in the temporary folder and recorded before the converter runs, even though
  // it could not be started.
  const std::string webp = f.dir.Write("Photo.WEBP", junk);
  EXPECT_FALSE(f.loader.Load(webp));
  ASSERT_EQ(f.converter_calls.size(), 1u);
  ASSERT_EQ(f.converter_calls[0].size(), 3u);
  EXPECT_EQ(f.converter_calls[0][0], webp);
  EXPECT_EQ(f.converter_calls[0][1], "-o");
  const std::string output = f.converter_calls[0][2];
  EXPECT_TRUE(IsConversionOutput(output, f.dir.path() + "/tmp/", "Photo.WEBP")) << output;
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(output)));
  EXPECT_EQ(f.temp_files.Paths(), std::set<std::string>{output});
}

TEST(LoadImageFile, AnImageNamedWebpNeedsNoConverter) {
  LoaderFixture f;
  auto image = Image::Create(6, 5, 24, MakePixel(200, 0, 0));
  auto png = EncodePng(*image, 24);
  if (!png) GTEST_SKIP() << "PNG encoder not available";
  const std::optional<LoadedImage> loaded = f.loader.Load(f.dir.Write("really-png.webp", *png));
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(f.converter_calls.empty());
  EXPECT_EQ(loaded->Width, 6);
}

TEST(LoadImageFile, WebpOffMeansNoConversion) {
  LoaderFixture f(LoadSettings{false, false});
  const std::uint8_t riff[] = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'};
  EXPECT_FALSE(f.loader.Load(f.dir.Write("a.webp", riff)));
  EXPECT_TRUE(f.converter_calls.empty());
}

// A JPEG with an EXIF block asking for `orientation` right after its start marker; 0 for none.
std::vector<std::uint8_t> JpegWithOrientation(int orientation) {
  const std::optional<EncodedBytes> jpeg =
      EncodeJpeg(*Image::Create(8, 6, 24, MakePixel(9, 8, 7)), 90);
  if (!jpeg) return {};
  std::vector<std::uint8_t> file(jpeg->begin(), jpeg->end());
  if (orientation == 0) return file;
  const std::vector<std::uint8_t> exif = {
      0xFF, 0xE1, 0,    34,   'E', 'x', 'i', 'f', 0, 0,  // APP1 "Exif"
      'M',  'M',  0,    42,   0,   0,   0,   8,          // big-endian TIFF header
      0,    1,    0x01, 0x12, 0,   3,   0,   0,   0, 1, 0, std::uint8_t(orientation),
      0,    0,               // one SHORT
      0,    0,    0,    0};  // no further IFD
  file.insert(file.begin() + 2, exif.begin(), exif.end());
  return file;
}

// The orientation, the identity and the date come from the one read of the file.
TEST(LoadImageFile, DescribesTheFileFromTheBytesItRead) {
  const struct {
    int orientation;
    int turns;
  } cases[] = {{0, 0}, {1, 0}, {6, 1}, {3, 2}, {8, 3}, {2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation);
    LoaderFixture f;
    const std::vector<std::uint8_t> bytes = JpegWithOrientation(c.orientation);
    if (bytes.empty()) GTEST_SKIP() << "JPEG encoder not available";
    const std::string path = f.dir.Write("photo.jpg", bytes);
    const std::optional<LoadedImage> loaded = f.loader.Load(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->OrientationTurns, c.turns);
    EXPECT_EQ(loaded->Identity, ReadFileIdentity(path));
    EXPECT_EQ(loaded->Identity->size, bytes.size());
    EXPECT_EQ(loaded->FileDate, FileDateLocal(path));
  }
}

// An image from no file goes through the same flattening and smart shrink as a file's.
TEST(AdoptImage, ShrinksAsAFileWouldAndHasNoFile) {
  LoaderFixture f;
  const std::string path = f.WriteBmp("big.bmp", 2600, 2700, MakePixel(4, 5, 6));
  if (path.empty()) GTEST_SKIP() << "BMP encoder not available";
  const std::optional<LoadedImage> fromFile = f.loader.Load(path);
  const std::optional<LoadedImage> adopted =
      f.loader.Adopt(*Image::Create(2600, 2700, 24, MakePixel(4, 5, 6)));
  ASSERT_TRUE(fromFile);
  ASSERT_TRUE(adopted);
  EXPECT_TRUE(adopted->Shrunk);
  EXPECT_EQ(adopted->Width, fromFile->Width);
  EXPECT_EQ(adopted->Height, fromFile->Height);
  EXPECT_EQ(adopted->FullWidth, 2600);
  EXPECT_EQ(adopted->Path, "");
  EXPECT_EQ(adopted->FileDate, 0);
  EXPECT_FALSE(adopted->Identity);
  EXPECT_EQ(adopted->OrientationTurns, 0);
}

// A real WebP file (made with cwebp) loads in-process, without the converter; the converter
// itself, which stays for the WebP files the decoder refuses, reads it too.
TEST(LoadImageFile, RealWebpInProcessAndThroughDwebp) {
  TempDir dir;
  auto image = Image::Create(16, 12, 24, MakePixel(0, 0, 255));
  auto png = EncodePng(*image, 24);
  ASSERT_TRUE(png);
  const std::string source = dir.Write("blue.png", *png);
  const std::string webp = dir.File("Blue Photo.WEBP");
  ASSERT_EQ(std::system(("cwebp -quiet -lossless '" + source + "' -o '" + webp + "'").c_str()), 0);
  std::filesystem::create_directory(dir.path() + "/tmp");
  TempFileSet temp_files;
  ImageLoader loader(LoaderEnvironment{{}, [] { return kTwoDisplays; }, dir.path() + "/tmp/", {}},
                     temp_files);
  const std::optional<LoadedImage> loaded = loader.Load(webp);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Image->Width(), 16);
  EXPECT_EQ(loaded->Image->Height(), 12);
  EXPECT_EQ(*ReadPixel(*loaded->Image, 3, 3), MakePixel(0, 0, 255));
  EXPECT_TRUE(temp_files.Paths().empty());

  const std::optional<Image> converted = loader.LoadWebpViaDwebp(webp);
  ASSERT_TRUE(converted);
  EXPECT_EQ(*ReadPixel(*converted, 3, 3), MakePixel(0, 0, 255));
  ASSERT_EQ(temp_files.Paths().size(), 1u);
  const std::string output = *temp_files.Paths().begin();
  EXPECT_TRUE(IsConversionOutput(output, dir.path() + "/tmp/", "Blue Photo.WEBP")) << output;
  temp_files.DeleteAll();
  EXPECT_FALSE(std::filesystem::exists(output));
}

// Files someone put in the temporary folder under the names a conversion could be expected to
// use, "<name>.tmp", are never written through, truncated or deleted. The converter here writes
// the way a real one does: it opens the path it is given, following links.
TEST(LoadImageFile, TheConverterNeverWritesThroughPlantedFiles) {
  TempDir dir;
  const std::string tmp = dir.path() + "/tmp/";
  std::filesystem::create_directory(tmp);
  auto image = Image::Create(7, 3, 24, MakePixel(0, 200, 0));
  const std::optional<std::vector<std::uint8_t>> png = EncodePng(*image, 24);
  if (!png) GTEST_SKIP() << "PNG encoder not available";
  const std::uint8_t victim_bytes[] = {'k', 'e', 'e', 'p'};
  const std::string victim = dir.Write("victim.txt", victim_bytes);
  const std::string absent = dir.File("absent.txt");
  ASSERT_EQ(::symlink(victim.c_str(), (tmp + "linked.webp.tmp").c_str()), 0);
  ASSERT_EQ(::symlink(absent.c_str(), (tmp + "dangling.webp.tmp").c_str()), 0);
  const std::uint8_t planted_bytes[] = {'m', 'i', 'n', 'e'};
  dir.Write("tmp/plain.webp.tmp", planted_bytes);

  TempFileSet temp_files;
  const auto convert = [&](const std::string&, const std::vector<std::string>& args) {
    std::ofstream(args.at(2), std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    return true;
  };
  ImageLoader loader(LoaderEnvironment{{}, [] { return kTwoDisplays; }, tmp, {"dwebp", convert}},
                     temp_files);
  const std::uint8_t riff[] = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'};
  for (const char* name : {"linked.webp", "dangling.webp", "plain.webp"}) {
    const std::optional<LoadedImage> loaded = loader.Load(dir.Write(name, riff));
    ASSERT_TRUE(loaded) << name;
    EXPECT_EQ(loaded->Image->Width(), 7) << name;
  }
  ASSERT_EQ(temp_files.Paths().size(), 3u);
  temp_files.DeleteAll();

  EXPECT_EQ(ReadBytes(victim),
            std::vector<std::uint8_t>(std::begin(victim_bytes), std::end(victim_bytes)));
  EXPECT_TRUE(std::filesystem::is_symlink(tmp + "linked.webp.tmp"));
  EXPECT_TRUE(std::filesystem::is_symlink(tmp + "dangling.webp.tmp"));
  EXPECT_FALSE(std::filesystem::exists(absent));
  EXPECT_EQ(ReadBytes(tmp + "plain.webp.tmp"),
            std::vector<std::uint8_t>(std::begin(planted_bytes), std::end(planted_bytes)));
  // What is left in the folder is exactly what was planted.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp), {}), 3);
}

}  // namespace
}  // namespace vexlor

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutLe(Bytes& b, std::uint32_t v, int size) {
  for (int i = 0; i < size; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void PutBe(Bytes& b, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// An icon file with the given entry data; the directory's size bytes are not read by the reader.
Bytes IcoFile(const std::vector<Bytes>& data) {
  Bytes file;
  PutLe(file, 0, 2);
  PutLe(file, 1, 2);
  PutLe(file, std::uint32_t(data.size()), 2);
  std::uint32_t offset = 6 + 16 * std::uint32_t(data.size());
  for (const Bytes& d : data) {
    PutLe(file, 0x10, 4);
    PutLe(file, 0x00180001, 4);  // one plane, 24 bits
    PutLe(file, std::uint32_t(d.size()), 4);
    PutLe(file, offset, 4);
    offset += std::uint32_t(d.size());
  }
  for (const Bytes& d : data) file.insert(file.end(), d.begin(), d.end());
  return file;
}

// A bitmap entry without AND mask: the bitmap file without its 14-byte file header.
Bytes BitmapEntry(const Image& image) {
  Bytes bmp = *EncodeBmp(image, 24);
  return Bytes(bmp.begin() + 14, bmp.end());
}

Image Solid(int w, int h, Pixel colour) { return std::move(*Image::Create(w, h, 24, colour)); }

TEST(LoadIconImage, KeepsTheFirstOfTheTallestIcoEntries) {
  LoaderFixture f;
  if (!EncodeBmp(Solid(1, 1, 0), 24)) GTEST_SKIP() << "BMP encoder not available";
  // Entry 0 is a broken PNG: the system's icon support, which picks it, fails on it, and the
  // icon reader skips it.
  const Bytes broken_png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3, 4};
  const std::string path = f.dir.Write(
      "icons.ico", IcoFile({broken_png, BitmapEntry(Solid(10, 12, MakePixel(255, 0, 0))),
                            BitmapEntry(Solid(10, 30, MakePixel(0, 255, 0))),
                            BitmapEntry(Solid(12, 30, MakePixel(0, 0, 255))),
                            BitmapEntry(Solid(40, 16, MakePixel(9, 9, 9)))}));

  auto tallest = f.loader.LoadIconImage(path, -1);
  ASSERT_TRUE(tallest);
  EXPECT_EQ(tallest->Width(), 10);
  EXPECT_EQ(tallest->Height(), 30);
  EXPECT_EQ(*ReadPixel(*tallest, 0, 0), MakePixel(0, 255, 0));
  auto third = f.loader.LoadIconImage(path, 3);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->Width(), 12);
  EXPECT_FALSE(f.loader.LoadIconImage(path, 0));
  EXPECT_FALSE(f.loader.LoadIconImage(path, 5));
  EXPECT_FALSE(f.loader.LoadIconImage(path, -2));

  // The whole pipeline gets there too once the system's icon support has refused the file.
  const std::optional<LoadedImage> loaded = f.loader.Load(path);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Image->Height(), 30);
  EXPECT_EQ(*ReadPixel(*loaded->Image, 5, 5), MakePixel(0, 255, 0));
}

TEST(LoadIconImage, IcoWhoseEntriesAllFailGivesNone) {
  LoaderFixture f;
  const std::string path =
      f.dir.Write("broken.ico", IcoFile({Bytes(8, 0xA0), Bytes{0x89, 'P', 'N', 'G', 0, 0, 0, 0}}));
  EXPECT_FALSE(f.loader.LoadIconImage(path, -1));
  EXPECT_FALSE(f.loader.Load(path));
}

void AppendIcnsElement(Bytes& file, const char* type, const Bytes& data) {
  file.insert(file.end(), type, type + 4);
  PutBe(file, std::uint32_t(data.size() + 8));
  file.insert(file.end(), data.begin(), data.end());
}

TEST(LoadIconImage, IcnsShowsItsTallestRendition) {
  LoaderFixture f;
  auto png128 = EncodePng(Solid(128, 128, MakePixel(1, 2, 3)), 24);
  auto png512 = EncodePng(Solid(512, 512, MakePixel(200, 100, 0)), 24);
  if (!png128 || !png512) GTEST_SKIP() << "PNG encoder not available";
  Bytes file = {'i', 'c', 'n', 's', 0, 0, 0, 0};
  AppendIcnsElement(file, "ic07", *png128);
  AppendIcnsElement(file, "ic09", *png512);
  AppendIcnsElement(file, "is32", Bytes(3 * 16 * 16, 0x40));
  AppendIcnsElement(file, "s8mk", Bytes(16 * 16, 0x80));
  const std::uint32_t total = std::uint32_t(file.size());
  for (int i = 0; i < 4; ++i) file[4 + std::size_t(i)] = std::uint8_t(total >> (24 - 8 * i));
  const std::string path = f.dir.Write("app.icns", file);

  auto tallest = f.loader.LoadIconImage(path, -1);
  ASSERT_TRUE(tallest);
  EXPECT_EQ(tallest->Width(), 512);
  auto small = f.loader.LoadIconImage(path, 2);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->Width(), 16);
  EXPECT_EQ(*ReadPixel(*small, 0, 0), MakePixel(0x40, 0x40, 0x40, 0x80));

  const std::optional<LoadedImage> loaded = f.loader.Load(path);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Image->Width(), 512);
  EXPECT_EQ(*ReadPixel(*loaded->Image, 7, 7), MakePixel(200, 100, 0));
}

TEST(LoadIconImage, OtherFilesGoToTheGeneralLoader) {
  LoaderFixture f;
  const std::string bmp = f.WriteBmp("plain.bmp", 3, 2, MakePixel(5, 6, 7));
  if (bmp.empty()) GTEST_SKIP() << "BMP encoder not available";
  auto image = f.loader.LoadIconImage(bmp, -1);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 3);
}

}  // namespace
}  // namespace vexlor
