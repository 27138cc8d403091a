/*
 * Tests `DeferredImage`, a holder that is empty, holds a ready image, or holds a recipe from
 * `Later` that makes one. `Start` runs the recipe on a worker, while `Get` runs it on the calling
 * thread if it was not started. Either way the recipe runs at most once, and later calls give the
 * same image. `Start`'s callback and `Made` report when the worker has finished, and `Take` moves
 * the image out, leaving the holder empty. Dropping, resetting or reassigning the holder during
 * work signals the recipe's stop function and waits for it to end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "imaging/deferred_image.h"

namespace vexlor {
namespace {

using namespace std::chrono_literals;

// Images differ only by width, which lets the tests tell which one a holder gives.
Image SmallImage(int width) { return std::move(*Image::Create(width, 3, 24, 0)); }

// Waits (at most a few seconds) until `done` says so.
template <typename Done>
bool WaitFor(Done done) {
  // The 5 s deadline makes a hung worker fail the test instead of blocking it.
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(DeferredImage, AnEmptyHolderHasNothing) {
  DeferredImage none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Get(), nullptr);
  // `Start` on an empty holder is allowed and still leaves nothing.
  none.Start();
  EXPECT_FALSE(DeferredImage(nullptr));
}

TEST(DeferredImage, AReadyImageIsGivenAsItIs) {
  auto image = std::make_unique<Image>(SmallImage(5));
  Image* raw = image.get();
  DeferredImage ready(std::move(image));
  ASSERT_TRUE(ready);
  ready.Start();
  // `Get` returns the very object handed in.
  EXPECT_EQ(ready.Get(), raw);
}

TEST(DeferredImage, TheRecipeRunsOnceOnlyWhenStartedOrAskedFor) {
  for (const bool start : {false, true}) {
    SCOPED_TRACE(start);
    std::atomic<int> runs{0};
    std::atomic<std::thread::id> ranOn{};
    DeferredImage later = DeferredImage::Later([&](const std::function<bool()>&) {
      ++runs;
      ranOn = std::this_thread::get_id();
      return std::optional<Image>(SmallImage(7));
    });
    ASSERT_TRUE(later);
    // The pause shows that `Later` alone does not run the recipe.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(runs.load(), 0);
    if (start) {
      later.Start();
      // A second `Start` does not run the recipe again, as runs stays 1.
      later.Start();
    }
    // Moving the holder carries the recipe or its running work with it.
    DeferredImage moved = std::move(later);
    Image* image = moved.Get();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 7);
    EXPECT_EQ(moved.Get(), image);
    EXPECT_EQ(runs.load(), 1);
    // Started, it is made on a worker; asked for first, on the asking thread.
    EXPECT_EQ(ranOn.load() == std::this_thread::get_id(), !start);
  }
}

TEST(DeferredImage, AWorkerSaysWhenItHasMadeTheImageAndTakeHandsItOver) {
  std::atomic<bool> release = false;
  DeferredImage later = DeferredImage::Later([&release](const std::function<bool()>&) {
    // The recipe blocks until released, so the test can see the state while work is under way.
    EXPECT_TRUE(WaitFor([&release] { return release.load(); }));
    return std::optional<Image>(SmallImage(7));
  });
  EXPECT_FALSE(later.Made());
  std::atomic<int> told = 0;
  later.Start([&told] { ++told; });
  EXPECT_FALSE(later.Made());
  // The callback fires only after the recipe returns.
  EXPECT_EQ(told, 0);
  release = true;
  ASSERT_TRUE(WaitFor([&told] { return told == 1; }));
  EXPECT_TRUE(later.Made());
  std::unique_ptr<Image> taken = later.Take();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->Width(), 7);
  // After `Take`, the holder tests false but `Made` stays true, and a second `Take` gives null.
  EXPECT_FALSE(later);
  EXPECT_TRUE(later.Made());
  EXPECT_EQ(later.Take(), nullptr);
}

TEST(DeferredImage, ARecipeThatFailsGivesNothing) {
  DeferredImage later =
      DeferredImage::Later([](const std::function<bool()>&) { return std::optional<Image>(); });
  later.Start();
  EXPECT_EQ(later.Get(), nullptr);
}

// Dropping the holder, resetting it or giving it another image while the worker is busy tells
// the recipe to stop and waits for it.
TEST(DeferredImage, DroppingItStopsTheWorkAndWaitsForIt) {
  // way 0 drops the holder at the end of the block, way 1 resets it, and way 2 assigns a ready
  // image.
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    std::atomic<bool> began{false};
    std::atomic<bool> sawStop{false};
    std::atomic<bool> ended{false};
    {
      DeferredImage later = DeferredImage::Later([&](const std::function<bool()>& stop) {
        began = true;
        // `sawStop` records whether stop was signalled within the deadline.
        sawStop = WaitFor([&] { return stop(); });
        ended = true;
        return std::optional<Image>(SmallImage(3));
      });
      later.Start();
      ASSERT_TRUE(WaitFor([&] { return began.load(); }));
      if (way == 1) later.reset();
      if (way == 2) later = DeferredImage(std::make_unique<Image>(SmallImage(4)));
      if (way != 0) {
        // `ended` is already true right after `reset` or assignment, so both wait for the recipe.
        EXPECT_TRUE(ended.load());
        if (way == 2) {
          // The assigned width 4 replaces the recipe's width 3.
          EXPECT_EQ(later.Get()->Width(), 4);
        } else {
          EXPECT_FALSE(later);
        }
      }
    }
    // After the block, the destructor has also waited for the recipe and signalled stop.
    EXPECT_TRUE(ended.load());
    EXPECT_TRUE(sawStop.load());
  }
}

}  // namespace
}  // namespace vexlor
