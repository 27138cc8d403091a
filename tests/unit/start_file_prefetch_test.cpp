/*
 * Tests StartFilePrefetch. Start launches a worker that loads a path with a loader environment.
 * PublishDisplays supplies the display sizes that the result depends on. Take hands over a
 * StartFileLoad for the same path, and only on the first call. In that result, `loaded` tells
 * whether a load counts as done and `record` holds the LoadedImage, so loaded with no record means
 * a failed decode. ReadFileIdentity is also checked: it must change when a file is rewritten at
 * another size and stay the same otherwise.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/start_file_prefetch.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using testing::TempDir;
using testing::WriteGradientPng;

TEST(StartFilePrefetch, HandsOverTheDecodedFileWhenItIsUnchanged) {
  TempDir dir;
  const std::string path = WriteGradientPng(dir, "a.png", 30, 20);
  StartFilePrefetch prefetch;
  prefetch.Start(path, LoaderEnvironment{});
  prefetch.PublishDisplays({{1920, 1080}});
  TempFileSet temp;
  StartFileLoad load = prefetch.Take(path, temp);
  // The file is unchanged and the displays were published, so the worker's load is handed over.
  EXPECT_TRUE(load.loaded);
  const std::optional<LoadedImage>& record = load.record;
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Path, path);
  ASSERT_TRUE(record->Image);
  EXPECT_EQ(record->Image->Width(), 30);
  EXPECT_EQ(record->Height, 20);
  EXPECT_FALSE(record->Shrunk);
  EXPECT_NE(record->FileDate, 0);
  // Only the first take can give a load.
  EXPECT_FALSE(prefetch.Take(path, temp).loaded);
}

TEST(StartFilePrefetch, SmartShrinkUsesThePublishedDisplays) {
  TempDir dir;
  const std::string path = WriteGradientPng(dir, "big.png", 300, 200);
  StartFilePrefetch prefetch;
  prefetch.Start(path, LoaderEnvironment{});
  // The 300 x 200 file is larger than the 100 x 80 display, so the record is shrunk to 150 x 100.
  // It still keeps the full width and a full-size image.
  prefetch.PublishDisplays({{100, 80}});
  TempFileSet temp;
  std::optional<LoadedImage> record = prefetch.Take(path, temp).record;
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->Shrunk);
  EXPECT_EQ(record->Width, 150);
  EXPECT_EQ(record->Height, 100);
  EXPECT_EQ(record->FullWidth, 300);
  ASSERT_TRUE(record->FullImage);
}

TEST(StartFilePrefetch, AnotherPathGetsNothing) {
  TempDir dir;
  const std::string path = WriteGradientPng(dir, "a.png", 8, 8);
  const std::string other = WriteGradientPng(dir, "b.png", 8, 8);
  StartFilePrefetch prefetch;
  prefetch.Start(path, LoaderEnvironment{});
  // Even an empty display list is published, so Take is not left waiting.
  prefetch.PublishDisplays({});
  TempFileSet temp;
  // Take is asked for a different path, which must give neither a load nor a record.
  const StartFileLoad load = prefetch.Take(other, temp);
  EXPECT_FALSE(load.loaded);
  EXPECT_FALSE(load.record);
}

// Whether the worker's load of the old content succeeded or failed, what is handed over is
// never about the old content.
TEST(StartFilePrefetch, AFileChangedSinceTheDecodeIsNotHandedOver) {
  const std::uint8_t junk[] = {1, 2, 3, 4, 5};
  for (const bool oldLoads : {true, false}) {
    TempDir dir;
    const std::string path =
        oldLoads ? WriteGradientPng(dir, "a.png", 8, 8) : dir.Write("a.png", junk);
    StartFilePrefetch prefetch;
    prefetch.Start(path, LoaderEnvironment{});
    prefetch.PublishDisplays({});
    // Most likely the worker has decoded the old file by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The new file is 9 pixels wide, so a record from the new content can be told apart from the
    // old 8-wide one.
    WriteGradientPng(dir, "a.png", 9, 8);
    TempFileSet temp;
    const StartFileLoad load = prefetch.Take(path, temp);
    if (load.loaded) {
      ASSERT_TRUE(load.record) << oldLoads;
      // Anything handed over must describe the new content. If nothing was loaded, the open will
      // read the file itself.
      EXPECT_EQ(load.record->Width, 9) << oldLoads;
    }
  }
}

// A file the worker could not decode is handed over as a failed load, so that the open does
// not decode it again; a missing file was not loaded at all.
TEST(StartFilePrefetch, AnUndecodableFileIsAFailedLoadAndAMissingOneNoLoad) {
  TempDir dir;
  const std::uint8_t junk[] = {1, 2, 3, 4, 5};
  const struct {
    std::string path;
    bool loaded;
  } cases[] = {{dir.Write("bad.png", junk), true}, {dir.File("missing.png"), false}};
  for (const auto& c : cases) {
    StartFilePrefetch prefetch;
    prefetch.Start(c.path, LoaderEnvironment{});
    prefetch.PublishDisplays({});
    TempFileSet temp;
    const StartFileLoad load = prefetch.Take(c.path, temp);
    EXPECT_EQ(load.loaded, c.loaded) << c.path;
    EXPECT_FALSE(load.record) << c.path;
  }
}

TEST(StartFilePrefetch, WithoutDisplaySizesTheResultIsDroppedNotAwaitedForever) {
  TempDir dir;
  const std::string path = WriteGradientPng(dir, "a.png", 8, 8);
  StartFilePrefetch prefetch;
  prefetch.Start(path, LoaderEnvironment{});
  TempFileSet temp;
  // PublishDisplays is never called, yet Take must return at once with no load.
  EXPECT_FALSE(prefetch.Take(path, temp).loaded);
}

TEST(StartFilePrefetch, DestroyingAnUnusedPrefetchEndsItsWorker) {
  TempDir dir;
  const std::string path = WriteGradientPng(dir, "a.png", 8, 8);
  StartFilePrefetch prefetch;
  // The scope ends without a Take, so the destructor alone must stop the worker or the test would
  // hang.
  prefetch.Start(path, LoaderEnvironment{});
}

TEST(FileIdentity, ChangesWithSizeAndNotWithoutAChange) {
  TempDir dir;
  const std::string path = WriteGradientPng(dir, "a.png", 8, 8);
  const auto first = ReadFileIdentity(path);
  ASSERT_TRUE(first);
  EXPECT_EQ(ReadFileIdentity(path), first);
  WriteGradientPng(dir, "a.png", 40, 40);
  EXPECT_NE(ReadFileIdentity(path), first);
  // A directory and a missing path both have no identity.
  EXPECT_FALSE(ReadFileIdentity(dir.path()));
  EXPECT_FALSE(ReadFileIdentity(dir.File("none")));
}

}  // namespace
}  // namespace vexlor
