// Previous/Next through the folder and Back/Forward through the history, driven by the keys of
// the main window: one step per idle pass of the event loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <filesystem>
#include <string>

#include "app_fixture.h"
#include "files/paths.h"
#include "view/qt/image_canvas.h"
#include "view/qt/image_view.h"

namespace vexlor::testing {
namespace {

class Navigation : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Sorted without regard to case: a.png, B.png, c.png; the .tga is never listed.
    a_ = WritePng("a.png", 10, 10);
    b_ = WritePng("B.png", 12, 10);
    c_ = WritePng("c.png", 14, 10);
    WritePng("d.tga", 16, 10);
  }

  // Presses a key on the canvas, then lets the event loop pass idle once.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool idleAfter = true) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(Parts().views.CurrentView().Canvas(), &press);
    if (idleAfter) app_->IdleStep();
  }
  std::string Shown() const { return FilePart(state_.shown.Current().Path); }

  std::string a_, b_, c_;
};

TEST_F(Navigation, NextAndPreviousWalkTheFolderWithWrapAround) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(a_));
  Press(Qt::Key_Right);
  EXPECT_EQ(Shown(), "B.png");
  Press(Qt::Key_D);
  EXPECT_EQ(Shown(), "c.png");
  Press(Qt::Key_PageDown);
  EXPECT_EQ(Shown(), "a.png");
  Press(Qt::Key_Left);
  EXPECT_EQ(Shown(), "c.png");
  Press(Qt::Key_PageUp);
  EXPECT_EQ(Shown(), "B.png");
  EXPECT_EQ(Window().windowTitle().toStdString(), "B.png - Vexlor");
}

TEST_F(Navigation, OnlyOneStepRunsUntilTheLoopIsIdle) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(a_));
  Press(Qt::Key_Right, Qt::NoModifier, false);
  Press(Qt::Key_Right, Qt::NoModifier, false);
  Press(Qt::Key_Left, Qt::AltModifier, false);
  EXPECT_EQ(Shown(), "B.png");
  app_->IdleStep();
  Press(Qt::Key_Right);
  EXPECT_EQ(Shown(), "c.png");
}

TEST_F(Navigation, AFileThatDoesNotOpenIsSkippedAndAPasteLeavesNothingToWalk) {
  const std::string broken = dir_.File("b2.png");
  std::filesystem::copy_file(c_, broken);
  std::filesystem::resize_file(broken, 20);
  std::filesystem::create_directory(dir_.File("b3.png"));  // a folder with an image's name
  ASSERT_TRUE(Parts().opening.OpenImageFile(b_));
  Press(Qt::Key_Right);
  EXPECT_EQ(Shown(), "c.png");

  state_.folderFiles.Clear();
  ShowImage(*Image::Create(20, 10, 24, 0));  // as after a paste
  Press(Qt::Key_Right);
  EXPECT_TRUE(state_.shown.Current().Path.empty());
}

TEST_F(Navigation, BackAndForwardRetraceTheFilesShown) {
  for (const std::string* path : {&a_, &b_, &c_}) ASSERT_TRUE(Parts().opening.OpenImageFile(*path));
  Press(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Shown(), "B.png");
  Press(Qt::Key_Backspace);
  EXPECT_EQ(Shown(), "a.png");
  Press(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Shown(), "a.png");  // no wrap-around
  Press(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(Shown(), "B.png");

  // Next onto a file already in the history only moves the cursor there.
  Press(Qt::Key_Right);
  EXPECT_EQ(Shown(), "c.png");
  EXPECT_EQ(state_.history.entries.size(), 3u);
  Press(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(Shown(), "c.png");  // nothing after it
  Press(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Shown(), "B.png");
}

}  // namespace
}  // namespace vexlor::testing
