/*
 * Checks what ImageView draws and how its model zooms and scrolls. Each test opens generated
 * images through the fixture and grabs the widget or its canvas to read pixels. Flat builds
 * single-colour images, ColourBox finds where a colour landed in a grab, and Background turns the
 * model's packed colour into a QRgb for comparison. The second namespace block drives a
 * stand-alone ImageView registered as the fullscreen view, to check the zoom chosen for drawings,
 * photographs and rotations.
 */
#include <QImage>
#include <cstdio>
#include <QPixmap>
#include <QScrollBar>

#include "app/qt/rotation.h"
#include "app/qt/view_refresh.h"
#include "app_fixture.h"
#include "support/fixtures.h"
#include "view/qt/image_canvas.h"
#include "view/qt/image_view.h"

namespace vexlor::testing {
namespace {

using ImageViewWidget = AppTest;

// Builds a width×height image of one colour at the given depth; a failed Create is reported as a
// test failure.
Image Flat(int width, int height, int depth, Pixel colour) {
  std::optional<Image> image = Image::Create(width, height, depth, colour);
  EXPECT_TRUE(image);
  return std::move(*image);
}

// The bounding box of the pixels of `colour` (within `tolerance` per channel).
QRect ColourBox(const QImage& shot, QRgb colour, int tolerance = 2) {
  // Starts as a null rect. Uniting each matching 1×1 rect grows it to the smallest rectangle
  // holding every match, and it stays null if nothing matches.
  QRect box;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb p = shot.pixel(x, y);
      // Each colour channel must lie within tolerance, so small resampling differences still
      // count; alpha is not compared.
      if (std::abs(qRed(p) - qRed(colour)) <= tolerance &&
          std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
          std::abs(qBlue(p) - qBlue(colour)) <= tolerance) {
        box |= QRect(x, y, 1, 1);
      }
    }
  }
  return box;
}

QRgb Background(const ImageView& view) {
  const std::uint32_t c = view.Model().BackgroundColour();
  // Unpacks 0x00BBGGRR: for example, 0x00FF00 gives pure green and 0x0000FF gives pure red.
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

TEST_F(ImageViewWidget, ASmallImageIsCentredAtOneToOneOverTheBackground) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(
      WritePng("red.png", Flat(100, 50, 24, MakePixel(220, 20, 30)))));
  ShowWindow();
  ImageView& view = Window().View();
  const QImage shot = view.grab().toImage();
  const QRect box = ColourBox(shot, qRgb(220, 20, 30));
  EXPECT_EQ(box.size(), QSize(100, 50));
  // A 100×50 image at 1:1 sits centred, with integer division rounding the offset down. The
  // corners show the background, and neither scroll bar appears.
  EXPECT_EQ(box.left(), (view.width() - 100) / 2);
  EXPECT_EQ(box.top(), (view.height() - 50) / 2);
  EXPECT_EQ(shot.pixel(2, 2), Background(view));
  EXPECT_EQ(shot.pixel(view.width() - 3, view.height() - 3), Background(view));
  EXPECT_FALSE(view.HorizontalBar()->isVisible());
  EXPECT_FALSE(view.VerticalBar()->isVisible());
}

TEST_F(ImageViewWidget, ALargeImageIsFittedAndFollowsTheWindow) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(
      WritePng("wide.png", Flat(2000, 1000, 24, MakePixel(10, 200, 60)))));
  ShowWindow();
  ImageView& view = Window().View();
  const ImageViewModel& model = view.Model();
  // A 2000×1000 image is larger than the window, so the model uses the fit zoom and keeps
  // following it. Its scaled width equals the view's width, and the scaled height is centred.
  EXPECT_TRUE(model.Has(ImageViewModel::FollowFit));
  EXPECT_DOUBLE_EQ(model.Zoom(), model.FitZoom());
  EXPECT_EQ(model.ScaledWidth(), view.width());
  const QImage shot = view.grab().toImage();
  const QRect box = ColourBox(shot, qRgb(10, 200, 60));
  EXPECT_EQ(box.width(), view.width());
  EXPECT_EQ(box.height(), model.ScaledHeight());
  EXPECT_EQ(box.top(), (view.height() - model.ScaledHeight()) / 2);

  // Processing events after the resize lets the view refit, so the scaled width tracks the new
  // width and no horizontal bar appears.
  Window().resize(500, 400);
  QApplication::processEvents();
  EXPECT_EQ(model.ScaledWidth(), view.width());
  EXPECT_FALSE(view.HorizontalBar()->isVisible());
}

// The start-up resamples the first frame while the window is prepared: what the window then
// shows is what its own paint would have drawn, with and without alpha.
TEST_F(ImageViewWidget, AFirstFrameMadeAheadDrawsThePixelsItsPaintWould) {
  // Runs once with an opaque image and once with alpha.
  for (const bool alpha : {false, true}) {
    SCOPED_TRACE(alpha);
    Image photo = MakePhotoLikeImage(1200, 900, 6);
    if (alpha) {
      // Depth 32 gives the image alpha. The mask changes the top byte of one pixel per row, along
      // a diagonal that wraps at the width.
      photo.SetDepth(32);
      for (int y = 0; y < photo.Height(); ++y) photo.Row(y)[y % photo.Width()] &= 0x40FFFFFFu;
    }
    ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng(alpha ? "a.png" : "o.png", photo)));
    ImageCanvas& canvas = *Window().View().Canvas();
    // RenderAhead prepares the frame before the window is shown, and SettleRendering waits for
    // that work, so the first grab returns the frame made ahead.
    canvas.RenderAhead();
    canvas.SettleRendering();
    ShowWindow();
    EXPECT_LT(Window().View().Model().Zoom(), 1.0);
    const QImage ahead = canvas.grab().toImage();
    // Dropping the cache forces a fresh paint, and the two grabs must match pixel for pixel.
    canvas.DropCache();
    const QImage painted = canvas.grab().toImage();
    ASSERT_FALSE(painted.isNull());
    EXPECT_EQ(ahead, painted);
  }
}

TEST_F(ImageViewWidget, TransparentPixelsShowTheBackground) {
  // The left half is transparent red and the right half is opaque blue. At 1:1 the canvas is
  // exactly 40×40.
  Image image = Flat(40, 40, 32, MakePixel(255, 0, 0, 0));
  for (int y = 0; y < 40; ++y) {
    for (int x = 20; x < 40; ++x) image.Row(y)[x] = MakePixel(0, 0, 255, 255);
  }
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("alpha.png", image)));
  ShowWindow();
  ImageView& view = Window().View();
  view.SetBackgroundColour(0x00FF00);  // green, red in the low byte
  const QImage shot = view.Canvas()->grab().toImage();
  ASSERT_EQ(shot.size(), QSize(40, 40));
  // The transparent half shows the new background, while the opaque half keeps its blue.
  EXPECT_EQ(shot.pixel(5, 5), qRgb(0, 255, 0));
  EXPECT_EQ(shot.pixel(30, 5), qRgb(0, 0, 255));
  // Around the canvas too.
  EXPECT_EQ(view.grab().toImage().pixel(1, 1), qRgb(0, 255, 0));
}

TEST_F(ImageViewWidget, AZoomedViewDrawsTheVisiblePartAndScrolls) {
  // Stripes of 1 pixel: at 10x each is 10 screen pixels wide.
  Image image = Flat(200, 100, 24, 0);
  // Alternating columns: even x is black and odd x is white.
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x)
      image.Row(y)[x] = (x % 2) ? MakePixel(255, 255, 255) : MakePixel(0, 0, 0);
  }
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("stripes.png", image)));
  ShowWindow();
  ImageView& view = Window().View();
  // At 1000% the 200-pixel width becomes 2000, wider than the view, so both bars appear. The
  // horizontal maximum is 2000 minus the visible width, and the canvas holds only the visible
  // part.
  view.SetZoomPercent(1000);
  QApplication::processEvents();
  const ImageViewModel& model = view.Model();
  EXPECT_EQ(model.ScaledWidth(), 2000);
  ASSERT_TRUE(view.HorizontalBar()->isVisible());
  ASSERT_TRUE(view.VerticalBar()->isVisible());
  EXPECT_EQ(view.HorizontalBar()->maximum(), model.ScaledWidth() - model.VisibleWidth());
  EXPECT_EQ(view.Canvas()->size(), QSize(model.VisibleWidth(), model.VisibleHeight()));

  // Enlarging interpolates smoothly, so the middle of a source column is near its colour.
  const auto dark = [](QRgb p) { return qRed(p) < 24; };
  // The thresholds leave room for interpolation: red below 24 counts as black, and red above 231
  // counts as white.
  const auto light = [](QRgb p) { return qRed(p) > 231; };
  view.ScrollTo(0, 0);
  QImage shot = view.Canvas()->grab().toImage();
  EXPECT_TRUE(dark(shot.pixel(5, 5)));    // source column 0
  EXPECT_TRUE(light(shot.pixel(15, 5)));  // source column 1

  view.ScrollTo(10, 0);  // one source column on
  // At 10×, 10 screen pixels is one source column, so x=5 now falls in source column 1, which is
  // white.
  EXPECT_EQ(view.HorizontalBar()->value(), 10);
  shot = view.Canvas()->grab().toImage();
  EXPECT_TRUE(light(shot.pixel(5, 5)));

  view.HorizontalBar()->setValue(20);  // the user moves the bar
  // The bar writes back to the model. At 20, x=5 lies in source column 2, which is black again.
  EXPECT_EQ(model.ScrollX(), 20);
  shot = view.Canvas()->grab().toImage();
  EXPECT_TRUE(dark(shot.pixel(5, 5)));
}

TEST_F(ImageViewWidget, ATinyImageShowsAtItsMinimumZoom) {
  ASSERT_TRUE(
      Parts().opening.OpenImageFile(WritePng("dot.png", Flat(2, 2, 24, MakePixel(9, 9, 200)))));
  ShowWindow();
  // A 2×2 image is shown on a 20×20 canvas, that is at ten times its size rather than 1:1, and its
  // centre keeps the colour.
  EXPECT_EQ(Window().View().Canvas()->size(), QSize(20, 20));
  const QImage shot = Window().View().Canvas()->grab().toImage();
  EXPECT_EQ(shot.pixel(10, 10), qRgb(9, 9, 200));
}

TEST_F(ImageViewWidget, TheZoomCommandsActOnTheView) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("a.png", 100, 80)));
  ShowWindow();
  // Binds the four zoom commands to their handlers so that firing them reaches this view.
  app_->Parts().commands.Bind(CMD_ZoomIn, HandlerId::ZoomInCB);
  app_->Parts().commands.Bind(CMD_ZoomOut, HandlerId::ZoomOutCB);
  app_->Parts().commands.Bind(CMD_Zoom100, HandlerId::Zoom100CB);
  app_->Parts().commands.Bind(CMD_ZoomFit, HandlerId::ZoomFitCB);
  const ImageViewModel& model = Window().View().Model();
  app_->Parts().commands.Fire(CMD_ZoomIn);
  // Each step multiplies or divides by 1.2: 1.0 → 1.2 → 1.44 → 1.2. Zoom100 then resets to 1.
  EXPECT_DOUBLE_EQ(model.Zoom(), 1.2);
  app_->Parts().commands.Fire(CMD_ZoomIn);
  EXPECT_DOUBLE_EQ(model.Zoom(), 1.44);
  app_->Parts().commands.Fire(CMD_ZoomOut);
  EXPECT_DOUBLE_EQ(model.Zoom(), 1.44 / 1.2);
  app_->Parts().commands.Fire(CMD_Zoom100);
  EXPECT_DOUBLE_EQ(model.Zoom(), 1.0);
  // ZoomFit enlarges the 100×80 image to the window, so the zoom exceeds 1 and the canvas takes
  // the scaled size.
  app_->Parts().commands.Fire(CMD_ZoomFit);
  EXPECT_TRUE(model.Has(ImageViewModel::FollowFit));
  EXPECT_DOUBLE_EQ(model.Zoom(), model.FitZoom());
  EXPECT_GT(model.Zoom(), 1.0);
  EXPECT_EQ(Window().View().Canvas()->size(), QSize(model.ScaledWidth(), model.ScaledHeight()));
}

TEST_F(ImageViewWidget, OpeningAFileAppliesSmartFitAgain) {
  // The zoom is chosen again on every open: the 1500×1500 file is shrunk to fit, and the following
  // 60×60 file returns to 1:1 without following the fit.
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("big.png", 1500, 1500)));
  EXPECT_LT(Window().View().Model().Zoom(), 1.0);
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("small.png", 60, 60)));
  EXPECT_EQ(Window().View().Model().Zoom(), 1.0);
  EXPECT_FALSE(Window().View().Model().Has(ImageViewModel::FollowFit));
}

}  // namespace
}  // namespace vexlor::testing

namespace vexlor::testing {
namespace {

using FullscreenView = AppTest;

TEST_F(FullscreenView, PhotosFillTheDisplayWhileDrawingsStayAtOneToOne) {
  // A stand-alone view with both bars disabled, sized 800×600. SyncContainerSize lets the model
  // see that size before any image arrives.
  ImageView fullscreen(nullptr, ImageViewModel::NoHorizontalBar | ImageViewModel::NoVerticalBar);
  fullscreen.resize(800, 600);
  fullscreen.SyncContainerSize();
  // Registering the view makes openings and rotations reach it. It is unregistered at the end,
  // before this local object is destroyed.
  Parts().views.SetFullscreenView(&fullscreen);

  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("drawing.png", 100, 50)));
  // A PNG counts as a drawing, so it stays at 1:1 even though it would fit larger.
  EXPECT_EQ(fullscreen.Model().Zoom(), 1.0);

  // The same file under a photograph's extension is fitted, enlarged to fill the display.
  const std::string photo = dir_.File("photo.jpg");
  std::rename(WritePng("tmp.png", 100, 50).c_str(), photo.c_str());
  ASSERT_TRUE(Parts().opening.OpenImageFile(photo));
  // The fit zoom is the smaller of the two ratios: min(800/100, 600/50) = min(8, 12) = 8.
  EXPECT_DOUBLE_EQ(fullscreen.Model().Zoom(), 8.0);
  EXPECT_TRUE(fullscreen.Model().Has(ImageViewModel::FollowFit));

  // A new rotation of the same image keeps its zoom.
  fullscreen.SetZoomPercent(300);
  // Turning the same image keeps the zoom set by hand (here 300%), and the bars stay hidden.
  Parts().rotation.TurnBy(+1);
  EXPECT_DOUBLE_EQ(fullscreen.Model().Zoom(), 3.0);
  EXPECT_FALSE(fullscreen.HorizontalBar()->isVisibleTo(&fullscreen));
  Parts().views.SetFullscreenView(nullptr);
}

}  // namespace
}  // namespace vexlor::testing
