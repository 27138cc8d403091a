// The neighbours of the shown file are decoded on a worker while the viewer is idle; a step
// takes the prefetched image only while the file is unchanged, a quick run of steps always
// shows the file named in the title, and no worker outlives the exit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "app/qt/neighbour_prefetching.h"
#include "app_fixture.h"
#include "files/paths.h"
#include "view/qt/image_canvas.h"
#include "view/qt/image_view.h"

namespace vexlor::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kLimit = 10s;

const Pixel kColours[] = {MakePixel(200, 30, 30), MakePixel(30, 200, 30), MakePixel(30, 30, 200),
                          MakePixel(200, 200, 30), MakePixel(200, 30, 200)};

// Decodes as the viewer does, remembering which image it made for which file; each decode
// first takes `delayMs` (a slow file), or stops sooner when asked to.
class RecordingDecoder {
 public:
  NeighbourDecoder Decoder() {
    return [this](const std::string& path, const PrefetchConditions& conditions,
                  const std::function<bool()>& stop) -> std::optional<LoadedImage> {
      const auto until =
          std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs.load());
      while (std::chrono::steady_clock::now() < until) {
        if (stop()) return std::nullopt;
        std::this_thread::sleep_for(1ms);
      }
      std::optional<LoadedImage> record = DecodeNeighbour(path, conditions, stop);
      if (record) {
        std::lock_guard lock(mutex_);
        made_[path] = record->Image.get();
      }
      return record;
    };
  }
  const Image* MadeFor(const std::string& path) {
    std::lock_guard lock(mutex_);
    const auto found = made_.find(path);
    return found == made_.end() ? nullptr : found->second;
  }

  std::atomic<int> delayMs = 0;

 private:
  std::mutex mutex_;
  std::map<std::string, const Image*> made_;
};

class NeighbourPrefetchTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    for (int i = 0; i < 5; ++i) {
      paths_.push_back(WritePng("p" + std::to_string(i) + ".png", Flat(40, 30, kColours[i])));
    }
    app_->Parts().neighbours.Worker().UseDecoder(decoder_.Decoder());
    ShowWindow();
  }

  static Image Flat(int w, int h, Pixel colour) { return *Image::Create(w, h, 24, colour); }

  NeighbourPrefetch& Worker() { return app_->Parts().neighbours.Worker(); }

  // The loop runs until the shown image is painted (the toolkit paints on a short timer),
  // then empty: its neighbours are asked for.
  void Idle() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 40) QApplication::processEvents(QEventLoop::AllEvents, 5);
    app_->IdleStep();
  }
  void IdleAndLetTheWorkerFinish() {
    Idle();
    ASSERT_TRUE(Worker().WaitUntilIdle(kLimit));
  }
  void Press(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(Parts().views.CurrentView().Canvas(), &press);
  }

  std::string Shown() const { return FilePart(state_.shown.Current().Path); }
  Pixel ShownCentre() const {
    const Image& image = *state_.shown.Current().Image();
    return image.Pixels()[std::size_t(image.Height() / 2) * std::size_t(image.Width()) +
                          std::size_t(image.Width() / 2)];
  }
  // Replaces file `index` with a picture of that width and colour, written later.
  void Replace(int index, Pixel colour, int width = 50) {
    WritePng("p" + std::to_string(index) + ".png", Flat(width, 30, colour));
    const auto when = std::filesystem::last_write_time(paths_[std::size_t(index)]);
    std::filesystem::last_write_time(paths_[std::size_t(index)], when + 3s);
  }

  RecordingDecoder decoder_;
  std::vector<std::string> paths_;
};

TEST_F(NeighbourPrefetchTest, AStepTakesThePrefetchedImageOfAnUnchangedFile) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(paths_[0]));
  IdleAndLetTheWorkerFinish();
  std::vector<std::string> ready = Worker().ReadyPaths();
  std::sort(ready.begin(), ready.end());
  EXPECT_EQ(ready, (std::vector<std::string>{paths_[1], paths_[4]}));

  Press(Qt::Key_Right);
  EXPECT_EQ(Shown(), "p1.png");
  EXPECT_EQ(state_.shown.Current().Image(), decoder_.MadeFor(paths_[1]));
  EXPECT_EQ(ShownCentre(), kColours[1]);
  EXPECT_EQ(Window().windowTitle().toStdString(), "p1.png - Vexlor");
  // What is not shown was given back, and the new neighbours come once the loop is idle.
  EXPECT_TRUE(Worker().ReadyPaths().empty());
  IdleAndLetTheWorkerFinish();
  ready = Worker().ReadyPaths();
  std::sort(ready.begin(), ready.end());
  EXPECT_EQ(ready, (std::vector<std::string>{paths_[0], paths_[2]}));
}

TEST_F(NeighbourPrefetchTest, AFileReplacedAfterItsPrefetchShowsItsNewContent) {
  struct Case {
    int key;
    int target;
  };
  for (const Case& c : {Case{Qt::Key_Right, 1}, Case{Qt::Key_Left, 4}}) {
    SCOPED_TRACE(c.target);
    ASSERT_TRUE(Parts().opening.OpenImageFile(paths_[0]));
    IdleAndLetTheWorkerFinish();
    const Image* prefetched = decoder_.MadeFor(paths_[std::size_t(c.target)]);
    ASSERT_NE(prefetched, nullptr);
    const Pixel colour = MakePixel(90, 60, 20 + 10 * c.target);
    Replace(c.target, colour);
    Press(c.key);
    Idle();
    EXPECT_EQ(Shown(), "p" + std::to_string(c.target) + ".png");
    // The stale prefetch is given back before the file is decoded again, so the new image may
    // sit at the same address: its size and colour tell the new content apart.
    EXPECT_EQ(state_.shown.Current().Width, 50);
    EXPECT_EQ(ShownCentre(), colour);
  }
}

TEST_F(NeighbourPrefetchTest, ThreeQuickStepsShowTheFileNamedEachTime) {
  struct Case {
    const char* what;
    int decodeMs;        // how long each prefetch takes
    int replacedMidway;  // a file replaced after the first step, -1 for none
    int key;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {"the worker keeps up", 0, -1, Qt::Key_Right, {1, 2, 3}},
      // Each step comes while the worker still decodes the file it goes to.
      {"the worker mid-decode", 100, -1, Qt::Key_Right, {1, 2, 3}},
      {"a file replaced", 0, 2, Qt::Key_Right, {1, 2, 3}},
      // The first step goes the other way than the worker started.
      {"backwards, mid-decode, a file replaced", 100, 3, Qt::Key_Left, {4, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Parts().opening.OpenImageFile(paths_[0]));
    std::vector<Pixel> colours(std::begin(kColours), std::end(kColours));
    decoder_.delayMs = c.decodeMs;
    Idle();
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      if (i == 1 && c.replacedMidway >= 0) {
        ASSERT_TRUE(c.decodeMs > 0 || Worker().WaitUntilIdle(kLimit));
        colours[std::size_t(c.replacedMidway)] = MakePixel(10, 120, 140);
        Replace(c.replacedMidway, colours[std::size_t(c.replacedMidway)]);
      }
      Press(c.key);
      const int index = c.expected[i];
      EXPECT_EQ(Shown(), "p" + std::to_string(index) + ".png") << "step " << i + 1;
      EXPECT_EQ(ShownCentre(), colours[std::size_t(index)]) << "step " << i + 1;
      EXPECT_EQ(Window().windowTitle().toStdString(), Shown() + " - Vexlor");
      Idle();
    }
    // The replaced file is put back for the next case.
    if (c.replacedMidway >= 0) Replace(c.replacedMidway, kColours[c.replacedMidway], 40);
  }
}

TEST_F(NeighbourPrefetchTest, NoWorkerIsLeftRunningAtExit) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(paths_[0]));
  decoder_.delayMs = 60000;  // the worker is mid-decode when the viewer exits
  Idle();
  ASSERT_TRUE(Worker().WorkerRunning());
  const auto before = std::chrono::steady_clock::now();
  ExitSequence(*app_);
  EXPECT_FALSE(Worker().WorkerRunning());
  EXPECT_LT(std::chrono::steady_clock::now() - before, kLimit / 2);
  EXPECT_TRUE(Worker().ReadyPaths().empty());
}

TEST_F(NeighbourPrefetchTest, NothingIsPrefetchedBeforeAFileIsShown) {
  Idle();
  EXPECT_FALSE(Worker().WorkerRunning());
  ASSERT_TRUE(Parts().opening.OpenImageFile(paths_[0]));
  IdleAndLetTheWorkerFinish();
  EXPECT_EQ(Worker().ReadyPaths().size(), 2u);
}

}  // namespace
}  // namespace vexlor::testing
