// A big photo first drawn from the rendering decoded for its fitted view: the picture stays as
// it is until a zoom or a resize needs more pixels, which the display-size copy then gives.

#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app_fixture.h"
#include "commands/command_ids.h"
#include "imaging/loading.h"
#include "imaging/resample.h"
#include "support/fixtures.h"
#include "view/qt/image_canvas.h"
#include "view/qt/image_view.h"

namespace vexlor::testing {
namespace {

class FirstViewWidget : public AppTest {
 protected:
  // Shows a 2400 x 1600 JPEG as the start file is shown: decoded first for the window's view
  // (on a display of 1000 x 1000 it is shown at 1500 x 1000).
  void ShowBigPhoto() {
    ShowWindow();
    const std::string path = WriteJpeg("big.jpg", MakePhotoLikeImage(2400, 1600, 3));
    ImageView& view = Window().View();
    LoaderEnvironment environment{{},
                                  [] {
                                    return std::vector<DisplaySize>{{1000, 1000}};
                                  },
                                  "",
                                  {}};
    environment.deferFullImage = true;
    environment.firstView = [&view] { return DisplaySize{view.width(), view.height()}; };
    ImageLoader loader(std::move(environment), state_.tempFiles);
    std::optional<LoadedImage> loaded = loader.Load(path);
    ASSERT_TRUE(loaded && loaded->FirstViewImage);
    Parts().opening.Show(std::move(*loaded));
  }

  QImage Shot() { return Window().View().grab().toImage(); }
  // The picture alone, without the bars and their corner.
  QImage CanvasShot() { return Window().View().Canvas()->grab().toImage(); }

  // Runs the event loop for `ms` milliseconds: time for the shown image to be made.
  static void Idle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  const CurrentImageRecord& Current() { return state_.shown.Current(); }
};

TEST_F(FirstViewWidget, NothingChangesByItselfUntilAZoomToOneToOneShowsTheShownImage) {
  ShowBigPhoto();
  ImageView& view = Window().View();
  const QImage first = Shot();
  EXPECT_EQ(view.ViewRendering(), Current().FirstViewImage.get());
  EXPECT_EQ(view.ViewImage(), nullptr);
  EXPECT_LE(view.Model().ScaledWidth(), Current().FirstViewImage->Width());

  // The shown image is made meanwhile, and not drawn.
  Idle(1500);
  EXPECT_EQ(Shot(), first);
  EXPECT_EQ(view.ViewRendering(), Current().FirstViewImage.get());

  view.SetZoomPercent(100);
  const QImage zoomed = Shot();
  EXPECT_EQ(view.ViewRendering(), nullptr);
  ASSERT_NE(view.ViewImage(), nullptr);
  EXPECT_EQ(view.ViewImage(), Current().ShownImage());
  EXPECT_EQ(view.ViewImage()->Width(), 1500);
  // At 100 % the screen shows the shown image's own pixels: its centre, where the view is.
  const Image& shown = *view.ViewImage();
  const QPoint centre(view.width() / 2, view.height() / 2);
  const Pixel expected = shown.Row(500)[750];
  const QRgb got = zoomed.pixel(centre);
  EXPECT_NEAR(qRed(got), int(PixelRed(expected)), 24);
  EXPECT_NEAR(qGreen(got), int(PixelGreen(expected)), 24);
  EXPECT_NEAR(qBlue(got), int(PixelBlue(expected)), 24);
}

TEST_F(FirstViewWidget, AWindowLargerThanTheRenderingCoversShowsTheShownImage) {
  ShowBigPhoto();
  ImageView& view = Window().View();
  const Image* rendering = Current().FirstViewImage.get();
  ASSERT_NE(rendering, nullptr);
  // Its size, for after it is freed.
  const int renderingWidth = rendering->Width();
  const int renderingHeight = rendering->Height();
  // A little larger, still covered: the rendering stays.
  Window().resize(Window().width() + 1, Window().height());
  Shot();
  if (view.Model().ScaledWidth() <= renderingWidth) {
    EXPECT_EQ(view.ViewRendering(), rendering);
  }
  Window().resize(renderingWidth * 2, renderingHeight * 2);
  QApplication::processEvents();
  Shot();
  EXPECT_GT(view.Model().ScaledWidth(), renderingWidth);
  EXPECT_EQ(view.ViewRendering(), nullptr);
  EXPECT_EQ(view.ViewImage(), Current().ShownImage());
  // Smaller again, the shown image stays: the view never goes back to fewer pixels.
  Window().resize(400, 300);
  QApplication::processEvents();
  Shot();
  EXPECT_EQ(view.ViewImage(), Current().ShownImage());
}

TEST_F(FirstViewWidget, ATurnShowsTheShownImageTurned) {
  ShowBigPhoto();
  app_->Parts().commands.Fire(CMD_RotRight);
  ImageView& view = Window().View();
  Shot();
  EXPECT_EQ(view.ViewRendering(), nullptr);
  ASSERT_NE(view.ViewImage(), nullptr);
  EXPECT_EQ(view.ViewImage(), Current().ShownImage());
  EXPECT_EQ(view.ViewImage()->Width(), 1000);
  EXPECT_EQ(view.ViewImage()->Height(), 1500);
}

TEST_F(FirstViewWidget, OnceTheWindowViewDrawsTheShownImageTheRenderingIsFreedAndThePictureStays) {
  struct Switch {
    const char* what;
    std::function<void()> apply;
  };
  // The larger window comes last: every photo is shown fitted into the window as it is.
  const std::vector<Switch> switches = {
      {"zoom to 100 %", [this] { Window().View().SetZoomPercent(100); }},
      {"a turn", [this] { app_->Parts().commands.Fire(CMD_RotRight); }},
      {"a larger window",
       [this] {
         const Image& rendering = *Current().FirstViewImage;
         Window().resize(rendering.Width() * 2, rendering.Height() * 2);
         QApplication::processEvents();
       }},
  };
  for (const Switch& change : switches) {
    SCOPED_TRACE(change.what);
    ShowBigPhoto();
    ImageView& view = Window().View();
    // Kept while drawn, after the shown image has been made too.
    Idle(300);
    ASSERT_TRUE(Current().FirstViewImage);
    ASSERT_EQ(view.ViewRendering(), Current().FirstViewImage.get());

    change.apply();
    Idle(50);
    const QImage switched = CanvasShot();
    EXPECT_FALSE(Current().FirstViewImage);
    EXPECT_EQ(view.ViewRendering(), nullptr);
    EXPECT_EQ(view.ViewImage(), Current().ShownImage());
    // Painted again from scratch, the picture is the one the switch showed.
    view.update();
    Idle(50);
    EXPECT_EQ(CanvasShot(), switched);
    EXPECT_EQ(view.ViewImage(), Current().ShownImage());
  }
}

TEST_F(FirstViewWidget, AFileOpenedInTheShownWindowIsFirstDecodedForItsView) {
  const std::string path = WriteJpeg("opened.jpg", MakePhotoLikeImage(2400, 1600, 4));
  // Not shown yet: the view's size is not the one the image will be fitted into.
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  EXPECT_FALSE(Current().FirstViewImage);

  // A small window, so that 1/8 of the image covers its view whatever the display's size.
  Window().resize(200, 160);
  ShowWindow();
  ASSERT_TRUE(Parts().opening.OpenImageFile(path));
  ASSERT_TRUE(Current().FirstViewImage);
  ImageView& view = Window().View();
  Shot();
  EXPECT_EQ(view.ViewRendering(), Current().FirstViewImage.get());
  EXPECT_LE(view.Model().ScaledWidth(), Current().FirstViewImage->Width());
  EXPECT_LT(Current().FirstViewImage->Width(), Current().Width);
}

}  // namespace
}  // namespace vexlor::testing
