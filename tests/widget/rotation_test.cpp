/*
 * Widget tests of the rotate-right and rotate-left commands. Each test fires a command through the
 * application's command parts, then checks the shown state's Rotation count, the status bar's
 * second field, the image the view shows, and the view model's size and zoom. Rotation counts
 * clockwise quarter turns modulo four. For a non-zero rotation, the view shows the RotatedImages
 * entry at that index. Animations, an empty window and JPEG Exif orientations are covered as edge
 * cases.
 */
#include "app_fixture.h"
#include "commands/command_ids.h"
#include "imaging/rotate_image.h"
#include "support/fixtures.h"
#include "view/qt/image_view.h"

namespace vexlor::testing {
namespace {

using RotateCommands = AppTest;

TEST_F(RotateCommands, RotateRightAndLeftTurnTheImageAndNoteItInTheStatusBar) {
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("wide.png", 60, 20)));
  // Kept so the turn can be checked not to change the zoom.
  const double zoom = Window().View().Model().Zoom();

  // One clockwise quarter turn of the 60 x 20 image gives Rotation 1, swaps the reported size to
  // 20 x 60, and shows the turned copy held at index 1.
  app_->Parts().commands.Fire(CMD_RotRight);
  EXPECT_EQ(state_.shown.Current().Rotation, 1);
  EXPECT_EQ(Window().Bar().Text(1), "20 x 60 (rotated CW)");
  EXPECT_EQ(Window().View().ViewImage(), state_.shown.Current().RotatedImages[1].get());
  EXPECT_EQ(Window().View().Model().ImageWidth(), 20);
  EXPECT_EQ(Window().View().Model().ImageHeight(), 60);
  EXPECT_EQ(Window().View().Model().Zoom(), zoom);

  // A second right turn reaches 180; two left turns then step back 2 to 1 to 0, where the note
  // disappears.
  app_->Parts().commands.Fire(CMD_RotRight);
  EXPECT_EQ(Window().Bar().Text(1), "60 x 20 (rotated 180)");
  app_->Parts().commands.Fire(CMD_RotLeft);
  app_->Parts().commands.Fire(CMD_RotLeft);
  EXPECT_EQ(state_.shown.Current().Rotation, 0);
  EXPECT_EQ(Window().Bar().Text(1), "60 x 20");
  // Left from 0 wraps to 3, not -1, and is noted as CCW.
  app_->Parts().commands.Fire(CMD_RotLeft);
  EXPECT_EQ(state_.shown.Current().Rotation, 3);
  EXPECT_EQ(Window().Bar().Text(1), "20 x 60 (rotated CCW)");
  EXPECT_EQ(Window().View().ViewImage(), state_.shown.Current().RotatedImages[3].get());
}

TEST_F(RotateCommands, TurnedPixelsAreShown) {
  const Image source = MakeGradientImage(6, 4, 24);
  ASSERT_TRUE(Parts().opening.OpenImageFile(WritePng("g.png", source)));
  app_->Parts().commands.Fire(CMD_RotRight);
  const Image* shown = Window().View().ViewImage();
  ASSERT_NE(shown, nullptr);
  // The expected pixels come from the same turning function with one quarter turn, so any
  // difference means the view shows a different buffer.
  const std::optional<Image> expected = RotateImage(source, 1);
  ASSERT_TRUE(expected);
  EXPECT_EQ(MaxChannelDifference(*shown, *expected), 0);
}

TEST_F(RotateCommands, AnAnimationIsNeverTurned) {
  // A three-frame GIF: both turns are ignored, and the view keeps the animation's own image.
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteGif("anim.gif", 12, 8, 3)));
  app_->Parts().commands.Fire(CMD_RotRight);
  app_->Parts().commands.Fire(CMD_RotLeft);
  EXPECT_EQ(state_.shown.Current().Rotation, 0);
  EXPECT_EQ(Window().Bar().Text(1), "12 x 8 (3 frames)");
  EXPECT_EQ(Window().View().ViewImage(), state_.shown.Current().Image());
}

TEST_F(RotateCommands, WithoutAnImageNothingHappens) {
  // With no image open, the command must leave the state empty and the size field blank.
  app_->Parts().commands.Fire(CMD_RotRight);
  EXPECT_FALSE(state_.shown.Current().HasImage());
  EXPECT_EQ(Window().Bar().Text(1), "");
}

TEST_F(RotateCommands, AJpegOpensInItsExifOrientationWithoutANote) {
  const Image source = MakePhotoLikeImage(40, 24);
  // Exif orientation 6 (turn 90 degrees clockwise to view) makes the file open already turned
  // once, with SavedRotation equal to Rotation, so no rotated note shows and zoom starts at 1.
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteJpeg("turned.jpg", source, 6)));
  EXPECT_EQ(state_.shown.Current().Rotation, 1);
  EXPECT_EQ(state_.shown.Current().SavedRotation, 1);
  EXPECT_EQ(Window().Bar().Text(1), "24 x 40");
  EXPECT_EQ(Window().View().ViewImage(), state_.shown.Current().RotatedImages[1].get());
  EXPECT_EQ(Window().View().Model().ImageWidth(), 24);
  EXPECT_EQ(Window().View().Model().Zoom(), 1.0);

  // Rotation 0 against SavedRotation 1 is one step counter-clockwise from the saved state, so the
  // note reads CCW while the size is the stored 40 x 24.
  app_->Parts().commands.Fire(CMD_RotLeft);
  EXPECT_EQ(Window().Bar().Text(1), "40 x 24 (rotated CCW)");
}

TEST_F(RotateCommands, OtherOrientationsOfTheExifBlock) {
  const Image source = MakePhotoLikeImage(40, 24);
  // Orientation 8 opens as three clockwise quarter turns.
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteJpeg("ccw.jpg", source, 8)));
  EXPECT_EQ(state_.shown.Current().Rotation, 3);
  // Orientation 5 includes a mirror; it is not applied as a turn, and Rotation stays 0.
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteJpeg("mirrored.jpg", source, 5)));
  EXPECT_EQ(state_.shown.Current().Rotation, 0);
  ASSERT_TRUE(Parts().opening.OpenImageFile(WriteJpeg("upright.jpg", source, 1)));
  EXPECT_EQ(state_.shown.Current().Rotation, 0);
  // An upright file makes no turned copy at index 1.
  EXPECT_EQ(state_.shown.Current().RotatedImages[1], nullptr);
}

}  // namespace
}  // namespace vexlor::testing
