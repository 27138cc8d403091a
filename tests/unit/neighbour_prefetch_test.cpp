/*
 * Tests NeighbourPrefetch, which decodes files near the shown one on a worker thread. Want
 * replaces the wanted paths and their PrefetchConditions, and decodes finish into ready records,
 * which ReadyPaths lists and WaitUntilIdle waits for. Take hands over a record only if the
 * conditions match and the file is unchanged, and every take drops all other records. Stop ends
 * the worker, and a later Want starts it again. HeldDecoder swaps in a decoder whose timing the
 * test controls, to show how waiting and stopping behave in the middle of a decode.
 */
#include "app/neighbour_prefetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "support/fixtures.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using namespace std::chrono_literals;
using testing::MaxChannelDifference;
using testing::TempDir;
using testing::WriteBmpFile;
using testing::WriteGradientPng;

// The upper bound for every wait, so a broken worker fails the test instead of hanging it.
constexpr auto kLimit = 10s;

// Assumes Create succeeds, since the result is dereferenced without a check.
Image Flat(int w, int h, Pixel colour) { return *Image::Create(w, h, 24, colour); }

PrefetchConditions Screen(int width, int height) {
  PrefetchConditions conditions;
  // A single display of the given size; all other conditions keep their defaults.
  conditions.displays = {{width, height}};
  return conditions;
}

// Moves the file's modification time on by a few seconds, as a later write would.
void Touch(const std::string& path) {
  // The three seconds make the file's time differ even when its length does not.
  const auto when = std::filesystem::last_write_time(path);
  std::filesystem::last_write_time(path, when + 3s);
}

// A decoder that holds each decode until released or asked to stop, and counts them.
class HeldDecoder {
 public:
  // Each call counts a start, then polls stop every millisecond until released or kLimit runs out.
  // A stop counts and returns nothing; otherwise it runs the real decode, which never stops.
  NeighbourDecoder Decoder() {
    return [this](const std::string& path, const PrefetchConditions& conditions,
                  const std::function<bool()>& stop) -> std::optional<LoadedImage> {
      started_++;
      const auto until = std::chrono::steady_clock::now() + kLimit;
      while (!released_ && std::chrono::steady_clock::now() < until) {
        if (stop()) {
          stopped_++;
          return std::nullopt;
        }
        std::this_thread::sleep_for(1ms);
      }
      return DecodeNeighbour(path, conditions, [] { return false; });
    };
  }
  void Release() { released_ = true; }
  // Polls the start count for up to kLimit, because decodes begin on the worker thread.
  bool WaitForStarts(int count) {
    const auto until = std::chrono::steady_clock::now() + kLimit;
    while (started_ < count && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(1ms);
    return started_ >= count;
  }
  int Started() const { return started_; }
  int Stopped() const { return stopped_; }

 private:
  // These are atomic because the worker thread writes them while the test thread reads them.
  std::atomic<bool> released_ = false;
  std::atomic<int> started_ = 0;
  std::atomic<int> stopped_ = 0;
};

TEST(NeighbourPrefetch, HandsOverWhatTheLoaderWouldHaveLoaded) {
  TempDir dir;
  const std::string small = WriteGradientPng(dir, "small.png", 30, 20);
  const std::string big = WriteGradientPng(dir, "big.png", 300, 200);
  NeighbourPrefetch prefetch;
  // The big file is larger than the 100 by 80 display, so its record is shrunk and carries a full
  // image as well.
  prefetch.Want({small, big}, Screen(100, 80));
  ASSERT_TRUE(prefetch.WaitUntilIdle(kLimit));

  for (const std::string& path : {small, big}) {
    SCOPED_TRACE(path);
    LoaderEnvironment environment;
    environment.displays = [] { return std::vector<DisplaySize>{{100, 80}}; };
    TempFileSet temp;
    // An ImageLoader for the same display, which gives the result the prefetched record must match
    // exactly.
    ImageLoader loader(environment, temp);
    const std::optional<LoadedImage> loaded = loader.Load(path);
    ASSERT_TRUE(loaded);
    const LoadedImage& expected = *loaded;

    std::optional<LoadedImage> record = prefetch.Take(path, Screen(100, 80));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Path, path);
    EXPECT_EQ(record->Shrunk, expected.Shrunk);
    EXPECT_EQ(record->FullWidth, expected.FullWidth);
    EXPECT_EQ(record->Width, expected.Width);
    EXPECT_EQ(record->FileDate, expected.FileDate);
    EXPECT_EQ(MaxChannelDifference(*record->Image, *expected.Image), 0);
    if (record->Shrunk) {
      ASSERT_TRUE(record->FullImage.Get());
      EXPECT_EQ(MaxChannelDifference(*record->FullImage.Get(), *expected.FullImage.Get()), 0);
    }
    // A take drops the rest: the neighbours change with the file shown.
    prefetch.Want({small, big}, Screen(100, 80));
    ASSERT_TRUE(prefetch.WaitUntilIdle(kLimit));
  }
}

TEST(NeighbourPrefetch, TheRealDecodeOfANeighbourNoLongerWantedStopsPartWay) {
  TempDir dir;
  const std::string big = WriteGradientPng(dir, "big.png", 600, 400);
  // Wanted at the start, no longer wanted once the decoder asks between rows.
  int asked = 0;
  // The first call returns false and every later call returns true, so the decode starts and is
  // then stopped at its next check.
  const auto stopAfterTheFirstLook = [&asked] { return ++asked > 1; };
  EXPECT_FALSE(DecodeNeighbour(big, Screen(100, 80), stopAfterTheFirstLook));
  EXPECT_GT(asked, 1) << "the loader never asked whether to go on";
  EXPECT_TRUE(DecodeNeighbour(big, Screen(100, 80), [] { return false; }));
}

TEST(NeighbourPrefetch, AFileChangedAfterItsDecodeIsNotHandedOver) {
  struct Change {
    const char* what;
    std::function<void(const TempDir&, const std::string&)> apply;
  };
  // Each change comes after the decode. The second keeps the file's length and moves only its
  // time, so the time alone must reveal it.
  const std::vector<Change> changes = {
      {"replaced by another size",
       [](const TempDir& dir, const std::string&) { WriteGradientPng(dir, "b.png", 9, 7); }},
      {"rewritten, same length, later time",
       [](const TempDir& dir, const std::string& path) {
         const auto before = std::filesystem::file_size(path);
         WriteBmpFile(dir, "b.png", Flat(8, 8, MakePixel(0, 0, 200)));
         EXPECT_EQ(std::filesystem::file_size(path), before);
         Touch(path);
       }},
      {"deleted", [](const TempDir&, const std::string& path) { std::filesystem::remove(path); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    TempDir dir;
    // A BMP under any name opens; its length depends on the size alone.
    const std::string path = WriteBmpFile(dir, "b.png", Flat(8, 8, MakePixel(200, 0, 0)));
    NeighbourPrefetch prefetch;
    prefetch.Want({path}, Screen(100, 80));
    ASSERT_TRUE(prefetch.WaitUntilIdle(kLimit));
    ASSERT_EQ(prefetch.ReadyPaths(), std::vector<std::string>{path});
    change.apply(dir, path);
    EXPECT_FALSE(prefetch.Take(path, Screen(100, 80)));
  }
}

TEST(NeighbourPrefetch, OtherDisplaysOrSettingsGetNothing) {
  TempDir dir;
  const std::string path = WriteGradientPng(dir, "a.png", 300, 200);
  PrefetchConditions noShrink = Screen(100, 80);
  noShrink.settings.DisableSmartShrink = true;
  // A different display width or a changed setting gets nothing, even though the file itself is
  // unchanged.
  for (const PrefetchConditions& other : {Screen(120, 80), noShrink}) {
    NeighbourPrefetch prefetch;
    prefetch.Want({path}, Screen(100, 80));
    ASSERT_TRUE(prefetch.WaitUntilIdle(kLimit));
    EXPECT_FALSE(prefetch.Take(path, other));
  }
}

TEST(NeighbourPrefetch, KeepsOnlyTheFilesStillWanted) {
  TempDir dir;
  const std::string a = WriteGradientPng(dir, "a.png", 8, 8);
  const std::string b = WriteGradientPng(dir, "b.png", 8, 8);
  const std::string c = WriteGradientPng(dir, "c.png", 8, 8);
  NeighbourPrefetch prefetch;
  prefetch.Want({a, b}, Screen(100, 80));
  ASSERT_TRUE(prefetch.WaitUntilIdle(kLimit));
  EXPECT_EQ(prefetch.ReadyPaths().size(), 2u);
  // The new list drops a's record and adds c, while b's record is kept.
  prefetch.Want({b, c}, Screen(100, 80));
  ASSERT_TRUE(prefetch.WaitUntilIdle(kLimit));
  std::vector<std::string> ready = prefetch.ReadyPaths();
  std::sort(ready.begin(), ready.end());
  EXPECT_EQ(ready, (std::vector<std::string>{b, c}));
  // a is no longer ready, yet this take still empties every other record.
  EXPECT_FALSE(prefetch.Take(a, Screen(100, 80)));
  // That take dropped b and c too.
  EXPECT_TRUE(prefetch.ReadyPaths().empty());
  EXPECT_FALSE(prefetch.Take(b, Screen(100, 80)));
}

TEST(NeighbourPrefetch, ATakeWaitsForTheDecodeOfThatFileUnderWay) {
  TempDir dir;
  const std::string a = WriteGradientPng(dir, "a.png", 8, 8);
  HeldDecoder held;
  NeighbourPrefetch prefetch(held.Decoder());
  prefetch.Want({a}, Screen(100, 80));
  ASSERT_TRUE(held.WaitForStarts(1));
  // The release comes 50 ms later from another thread, while Take below is still waiting on the
  // held decode.
  std::thread release([&held] {
    std::this_thread::sleep_for(50ms);
    held.Release();
  });
  std::optional<LoadedImage> record = prefetch.Take(a, Screen(100, 80));
  release.join();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Path, a);
  // No stop was asked, so the take waited for the decode rather than stopping it.
  EXPECT_EQ(held.Stopped(), 0);
}

TEST(NeighbourPrefetch, MovingElsewhereStopsTheDecodeNoLongerWanted) {
  TempDir dir;
  const std::string a = WriteGradientPng(dir, "a.png", 8, 8);
  const std::string b = WriteGradientPng(dir, "b.png", 8, 8);
  const std::string c = WriteGradientPng(dir, "c.png", 8, 8);
  HeldDecoder held;
  NeighbourPrefetch prefetch(held.Decoder());
  prefetch.Want({a, b}, Screen(100, 80));
  ASSERT_TRUE(held.WaitForStarts(1));
  // A take of another file does not wait for it.
  EXPECT_FALSE(prefetch.Take(c, Screen(100, 80)));
  // The new list no longer holds a, so its held decode is asked to stop, and c becomes the next
  // decode.
  prefetch.Want({c}, Screen(100, 80));
  ASSERT_TRUE(held.WaitForStarts(2));
  EXPECT_EQ(held.Stopped(), 1);
  held.Release();
  ASSERT_TRUE(prefetch.WaitUntilIdle(kLimit));
  EXPECT_EQ(prefetch.ReadyPaths(), std::vector<std::string>{c});
  // Two starts, for a and c.
  EXPECT_EQ(held.Started(), 2);  // b was never begun
}

TEST(NeighbourPrefetch, StopEndsTheWorkerEvenMidDecodeAndWantStartsItAgain) {
  TempDir dir;
  const std::string a = WriteGradientPng(dir, "a.png", 8, 8);
  HeldDecoder held;
  NeighbourPrefetch prefetch(held.Decoder());
  EXPECT_FALSE(prefetch.WorkerRunning());
  prefetch.Want({a}, Screen(100, 80));
  EXPECT_TRUE(prefetch.WorkerRunning());
  ASSERT_TRUE(held.WaitForStarts(1));
  const auto before = std::chrono::steady_clock::now();
  prefetch.Stop();
  // Stop must return well before kLimit, which means it stopped the held decode rather than
  // waiting for it to end.
  EXPECT_LT(std::chrono::steady_clock::now() - before, kLimit / 2);
  EXPECT_FALSE(prefetch.WorkerRunning());
  EXPECT_EQ(held.Stopped(), 1);
  EXPECT_TRUE(prefetch.ReadyPaths().empty());

  held.Release();
  // Released first, so the restarted worker finishes this decode.
  prefetch.Want({a}, Screen(100, 80));
  ASSERT_TRUE(prefetch.WaitUntilIdle(kLimit));
  EXPECT_TRUE(prefetch.Take(a, Screen(100, 80)));
}

TEST(NeighbourPrefetch, UndecodableFilesGiveNothing) {
  TempDir dir;
  const std::uint8_t junk[] = {1, 2, 3, 4, 5};
  // Five junk bytes that no decoder can read, and a path to a file that was never written.
  const std::string bad = dir.Write("bad.png", junk);
  const std::string missing = dir.File("missing.png");
  NeighbourPrefetch prefetch;
  prefetch.Want({bad, missing}, Screen(100, 80));
  ASSERT_TRUE(prefetch.WaitUntilIdle(kLimit));
  EXPECT_TRUE(prefetch.ReadyPaths().empty());
  EXPECT_FALSE(prefetch.Take(bad, Screen(100, 80)));
}

}  // namespace
}  // namespace vexlor
