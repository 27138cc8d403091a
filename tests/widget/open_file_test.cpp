/*
 * Tests opening images by path and by drop against the main window. After each open the tests
 * check the title, the three status bar fields, the shared state and the view model. A failed open
 * must leave all of them as they were. ExpectStatus always compares the bar's stored texts, and
 * compares its labels only while the bar is shown. This lets the texts be checked while the bar is
 * hidden.
 */
#include <QLabel>
#include <QScrollBar>

#include "app_fixture.h"
#include "platform/file_io.h"
#include "view/qt/image_canvas.h"
#include "view/qt/image_view.h"
#include "windows/status_text.h"

namespace vexlor::testing {
namespace {

using OpenFile = AppTest;

// Builds the expected third status field from the file's size on disk. The optional from FileSize
// is dereferenced unchecked, so the file must exist.
std::string SizeOnDisk(const std::string& path) {
  return FormatFileSize(std::int64_t(*FileSize(path)), 1);
}

void ExpectStatus(MainWindow& window, const std::string& name, const std::string& size,
                  const std::string& bytes) {
  const StatusBar& bar = window.Bar();
  EXPECT_EQ(bar.Text(0), name);
  EXPECT_EQ(bar.Text(1), size);
  EXPECT_EQ(bar.Text(2), bytes);
  // Labels are only compared while the bar is shown; the stored texts above are checked either
  // way.
  if (!bar.Shown()) return;
  EXPECT_EQ(bar.FieldLabel(0)->text().toStdString(), name);
  EXPECT_EQ(bar.FieldLabel(1)->text().toStdString(), size);
  EXPECT_EQ(bar.FieldLabel(2)->text().toStdString(), bytes);
}

TEST_F(OpenFile, AFreshWindowIsPlainAndEmpty) {
  EXPECT_EQ(Window().windowTitle().toStdString(), "Vexlor 1.8");
  EXPECT_FALSE(Window().isVisible());
  EXPECT_EQ(Window().minimumSize(), QSize(240, 180));
  EXPECT_EQ(Window().size(), QSize(640, 480));
  ASSERT_TRUE(Window().Bar().Shown());
  ExpectStatus(Window(), "", "", "");
  // The canvas stays hidden while no image is shown.
  EXPECT_FALSE(Window().View().Canvas()->isVisibleTo(&Window()));
}

TEST_F(OpenFile, SetsTitleStatusBarAndView) {
  const std::string path = WritePng("photo.png", 30, 20);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  EXPECT_EQ(Window().windowTitle().toStdString(), "photo.png - Vexlor");
  ExpectStatus(Window(), "photo.png", "30 x 20", SizeOnDisk(path));
  EXPECT_EQ(state_.shown.Current().Path, path);
  // last_path becomes the opened file's folder with a trailing slash, not the file path.
  EXPECT_EQ(state_.settings.last_path, dir_.path() + "/");
  const ImageViewModel& model = Window().View().Model();
  EXPECT_EQ(model.ImageWidth(), 30);
  // A 30 x 20 image fits the 640 x 480 window, so the zoom stays at 1.0.
  EXPECT_EQ(model.Zoom(), 1.0);  // fits: shown at 100 %
}

TEST_F(OpenFile, AnAnimationCountsItsFrames) {
  const std::string path = WriteGif("anim.gif", 12, 8, 3);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  EXPECT_TRUE(state_.shown.Current().Animated);
  // For an animation the size field gets the frame count in parentheses: 12 x 8 with 3 frames
  // reads "12 x 8 (3 frames)".
  ExpectStatus(Window(), "anim.gif", "12 x 8 (3 frames)", SizeOnDisk(path));
}

TEST_F(OpenFile, ASecondOpenReplacesTheImage) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 30, 20)));
  const std::string second = WritePng("b.png", 50, 40);
  ASSERT_TRUE(Parts().opening.OpenImageFile(second));
  EXPECT_EQ(Window().windowTitle().toStdString(), "b.png - Vexlor");
  ExpectStatus(Window(), "b.png", "50 x 40", SizeOnDisk(second));
  EXPECT_EQ(state_.shown.Current().Path, second);
  // Pointer equality: the view shows the very Image object now held as current, not a copy of the
  // first image.
  EXPECT_EQ(Window().View().ViewImage(), state_.shown.Current().Image());
  EXPECT_EQ(Window().View().Model().ImageWidth(), 50);
  EXPECT_EQ(Window().View().Model().ImageHeight(), 40);
}

TEST_F(OpenFile, AFailedOpenLeavesThePreviousImage) {
  const std::string first = WritePng("a.png", 30, 20);
  ASSERT_TRUE(Parts().opening.OpenImageFile(first));
  const Image* shown = state_.shown.Current().Image();
  const std::uint8_t junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  // Four failing inputs: text under a .png name, a file that does not exist, a folder and an empty
  // path.
  for (const std::string& bad :
       {dir_.Write("text.png", junk), dir_.File("missing.png"), dir_.path(), std::string()}) {
    // The flag is set before every attempt, so each failure on its own must clear it.
    state_.navigation.openedByNavigation = true;
    EXPECT_FALSE(Parts().opening.OpenImageFile(bad)) << bad;
    EXPECT_FALSE(state_.navigation.openedByNavigation);
  }
  // The same Image pointer must remain, so a failed open neither reloads nor replaces the previous
  // image.
  EXPECT_EQ(state_.shown.Current().Image(), shown);
  EXPECT_EQ(state_.shown.Current().Path, first);
  EXPECT_EQ(Window().View().ViewImage(), shown);
  EXPECT_EQ(Window().windowTitle().toStdString(), "a.png - Vexlor");
  ExpectStatus(Window(), "a.png", "30 x 20", SizeOnDisk(first));
}

TEST_F(OpenFile, TogglingTheStatusBarTwiceKeepsItsTexts) {
  const std::string path = WritePng("a.png", 30, 20);
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  ShowWindow();
  const int viewHeightWithBar = Window().View().height();

  // After Unbind, firing the command reaches no handler and the bar stays shown.
  app_->Parts().commands.Unbind(CMD_ToggleStatus);
  app_->Parts().commands.Fire(CMD_ToggleStatus);  // nothing bound: no effect
  EXPECT_TRUE(Window().Bar().Shown());

  app_->Parts().commands.Bind(CMD_ToggleStatus, HandlerId::ToggleStatusbarCB);
  app_->Parts().commands.Fire(CMD_ToggleStatus);
  EXPECT_FALSE(Window().Bar().Shown());
  // A hidden bar takes no height, show_statusbar is stored as 0 and the view grows to the full
  // window height.
  EXPECT_EQ(Window().Bar().Height(), 0);
  EXPECT_EQ(state_.settings.show_statusbar, 0);
  EXPECT_EQ(Window().View().height(), Window().height());
  EXPECT_GT(Window().View().height(), viewHeightWithBar);
  ExpectStatus(Window(), "a.png", "30 x 20", SizeOnDisk(path));

  app_->Parts().commands.Fire(CMD_ToggleStatus);
  ASSERT_TRUE(Window().Bar().Shown());
  EXPECT_EQ(Window().View().height(), viewHeightWithBar);
  ExpectStatus(Window(), "a.png", "30 x 20", SizeOnDisk(path));
}

TEST_F(OpenFile, DroppedFilesOpenTheFirstAndAFolderOpensNothing) {
  const std::string a = WritePng("a.png", 10, 10);
  const std::string b = WritePng("b.png", 12, 12);
  // Of several dropped files only the first is opened.
  app_->OnFilesDropped({a, b});
  EXPECT_EQ(state_.shown.Current().Path, a);

  state_.settings.last_path.clear();
  // A dropped folder becomes last_path. No dialog answer is queued, so nothing new opens and a.png
  // stays shown.
  app_->OnFilesDropped({dir_.path()});
  EXPECT_EQ(state_.settings.last_path, dir_.path() + "/");
  EXPECT_EQ(state_.shown.Current().Path, a);
}

}  // namespace
}  // namespace vexlor::testing
