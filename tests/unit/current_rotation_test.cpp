/*
 * Tests turning the shown image of a `CurrentImageRecord` in quarter turns. `Showing` builds a
 * record as a fresh load leaves it, with the unturned image in slot 0 of `RotatedImages`.
 * `RotateCurrent` takes a target rotation that may run past 3 or below 0, wraps it into 0 to 3,
 * and fills only the slot for that turn. It returns false and changes nothing when there is no
 * image or the image is animated. The last test reads the status bar's size field to show that
 * `SavedRotation` marks the file's own orientation as no rotation.
 */
#include <gtest/gtest.h>

#include <memory>

#include "imaging/current_rotation.h"
#include "imaging/image_ops.h"
#include "imaging/rotate_image.h"
#include "imaging/save_image.h"
#include "support/fixtures.h"
#include "support/two_frames.h"
#include "windows/window_texts.h"

namespace vexlor {
namespace {

// A record as a newly shown image leaves it, showing `image`.
CurrentImageRecord Showing(Image image, const std::string& path = "/photos/a.jpg") {
  CurrentImageRecord current;
  current.Path = path;
  // A fresh record is not shrunk, so its shown size and its full size start equal.
  current.Width = current.FullWidth = image.Width();
  current.Height = current.FullHeight = image.Height();
  current.FrameCount = image.FrameCount();
  current.Animated = image.IsAnimated();
  // Slot 0 holds the unturned image, and the other slots fill only as turns ask for them.
  current.RotatedImages[0] = std::make_unique<Image>(std::move(image));
  return current;
}

TEST(RotateCurrent, FourClockwiseTurnsComeBackAndReuseTheSlots) {
  CurrentImageRecord current = Showing(testing::MakeGradientImage(5, 3, 32));
  // After the fourth turn the shown image must be this very object, so turning back to 0 makes no
  // new copy.
  const Image* unturned = current.Image();
  std::array<const Image*, 4> slots{};
  for (int press = 1; press <= 3; ++press) {
    ASSERT_TRUE(RotateCurrent(current, current.Rotation + 1, false));
    EXPECT_EQ(current.Rotation, press);
    // The slot pointers are kept so the later loop can check that turning to k again reuses the
    // same object.
    slots[std::size_t(press)] = current.RotatedImages[std::size_t(press)].get();
    EXPECT_EQ(current.ShownImage(), slots[std::size_t(press)]);
  }
  // 3 + 1 = 4 wraps to rotation 0.
  ASSERT_TRUE(RotateCurrent(current, current.Rotation + 1, false));
  EXPECT_EQ(current.Rotation, 0);
  EXPECT_EQ(current.ShownImage(), unturned);
  for (int k = 1; k <= 3; ++k) {
    // `RotateCurrent` takes an absolute rotation, not a step.
    ASSERT_TRUE(RotateCurrent(current, k, false));
    EXPECT_EQ(current.ShownImage(), slots[std::size_t(k)]) << k;
    // Each slot is the unturned image turned once, not a turn of another slot.
    EXPECT_EQ(testing::MaxChannelDifference(*current.ShownImage(), *RotateImage(*unturned, k)), 0);
  }
  // Plain turns leave `SavedRotation` at 0; only a true third argument sets it.
  EXPECT_EQ(current.SavedRotation, 0);
}

TEST(RotateCurrent, CounterClockwiseFromZeroGoesToThree) {
  CurrentImageRecord current = Showing(testing::MakeGradientImage(3, 2, 24));
  // 0 - 1 = -1 wraps to 3, and a 3x2 image turned three quarter turns is 2 wide.
  ASSERT_TRUE(RotateCurrent(current, current.Rotation - 1, false));
  EXPECT_EQ(current.Rotation, 3);
  EXPECT_EQ(current.ShownImage()->Width(), 2);
  // Only slot 3 is made, not the slots a clockwise walk would pass.
  EXPECT_FALSE(current.RotatedImages[1]);
  EXPECT_FALSE(current.RotatedImages[2]);
}

TEST(RotateCurrent, SlotsAreMadeFromTheShownImageNotTheFullSizeCopy) {
  CurrentImageRecord current = Showing(testing::MakeGradientImage(8, 6, 24));
  // With a full-size 80x60 copy present, a turn still yields 6x8, so the slots are cut from the
  // 8x6 shown image.
  current.Shrunk = true;
  current.FullWidth = 80;
  current.FullHeight = 60;
  current.FullImage =
      DeferredImage(std::make_unique<Image>(testing::MakeGradientImage(80, 60, 24)));
  ASSERT_TRUE(RotateCurrent(current, 1, false));
  EXPECT_EQ(current.ShownImage()->Width(), 6);
  EXPECT_EQ(current.ShownImage()->Height(), 8);
}

TEST(RotateCurrent, DoesNothingWithoutAnImageOrForAnAnimation) {
  CurrentImageRecord empty;
  EXPECT_FALSE(RotateCurrent(empty, 1, false));
  EXPECT_FALSE(EnsureRotatedImage(empty, 1));
  EXPECT_EQ(empty.Rotation, 0);

  // Giving the image two frames makes it animated, as the assertion below checks.
  auto frames = Image::Create(4, 2, 24, 0);
  frames->SetFrames(std::make_unique<testing::TwoFrames>());
  CurrentImageRecord animated = Showing(std::move(*frames), "/a.gif");
  ASSERT_TRUE(animated.Animated);
  EXPECT_FALSE(RotateCurrent(animated, 1, false));
  // Even with the third argument true, an animation is refused and `SavedRotation` stays 0.
  EXPECT_FALSE(RotateCurrent(animated, -1, true));
  EXPECT_FALSE(EnsureRotatedImage(animated, 2));
  EXPECT_EQ(animated.Rotation, 0);
  EXPECT_EQ(animated.SavedRotation, 0);
  for (int k = 1; k < 4; ++k) EXPECT_FALSE(animated.RotatedImages[std::size_t(k)]) << k;
}

TEST(RotateCurrent, TheFilesOwnOrientationShowsNoRotationNote) {
  CurrentImageRecord current = Showing(testing::MakeGradientImage(640, 480, 24));
  // Entry 1 of the status bar texts is the size field.
  const auto size_field = [&current] { return StatusBarTexts(current, 1000)[1]; };
  // Opened with EXIF orientation 6.
  ASSERT_TRUE(RotateCurrent(current, 1, true));
  // A true third argument records the new rotation as the file's own orientation.
  EXPECT_EQ(current.SavedRotation, 1);
  // Because rotation equals `SavedRotation`, the turned size shows with no note.
  EXPECT_EQ(size_field(), "480 x 640");
  ASSERT_TRUE(RotateCurrent(current, current.Rotation - 1, false));
  // Rotation 0 is one quarter counter-clockwise from the saved 1.
  EXPECT_EQ(size_field(), "640 x 480 (rotated CCW)");
  ASSERT_TRUE(RotateCurrent(current, current.Rotation + 2, false));
  // Rotation 0 + 2 = 2 is one quarter clockwise past the saved 1.
  EXPECT_EQ(size_field(), "640 x 480 (rotated CW)");
  // A successful save in this orientation.
  NoteSavedTo(current, current.Path, SaveOutcome::Encoded);
  // After an encoded save, the current rotation becomes the saved one, so the note goes.
  EXPECT_EQ(size_field(), "640 x 480");
}

}  // namespace
}  // namespace vexlor
