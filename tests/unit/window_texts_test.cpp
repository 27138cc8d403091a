/*
 * Checks the window title and the three status bar texts built from a CurrentImageRecord and an
 * optional file size: the name, the size with notes on frames and rotation, and the byte count.
 * RecordWithImage fills in a path, a full size, a small 4 x 4 image and one frame. The checks
 * therefore show that the texts use the recorded full size, not the stored image's.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "windows/window_texts.h"

namespace vexlor {
namespace {

CurrentImageRecord RecordWithImage(const std::string& path, int width, int height) {
  CurrentImageRecord current;
  current.Path = path;
  current.FullWidth = width;
  current.FullHeight = height;
  std::optional<Image> image = Image::Create(4, 4, 24, MakePixel(1, 2, 3));
  current.RotatedImages[0] = std::make_unique<Image>(std::move(*image));
  current.FrameCount = 1;
  return current;
}

TEST(WindowTexts, TitleNamesTheFileOrThePastedImage) {
  EXPECT_EQ(WindowTitleText(CurrentImageRecord{}), "Vexlor 1.8");
  EXPECT_EQ(WindowTitleText(RecordWithImage("/home/me/photo.jpg", 1, 1)), "photo.jpg - Vexlor");
  // An empty path is a pasted image.
  EXPECT_EQ(WindowTitleText(RecordWithImage("", 1, 1)), "Pasted Image - Vexlor");
}

TEST(WindowTexts, StatusBarIsEmptyWithoutAnImage) {
  const auto texts = StatusBarTexts(CurrentImageRecord{}, 100);
  for (const std::string& text : texts) EXPECT_EQ(text, "");
}

TEST(WindowTexts, StatusBarShowsNameSizeAndFileSize) {
  const auto texts = StatusBarTexts(RecordWithImage("/a/b/photo.jpg", 640, 480), 1536);
  EXPECT_EQ(texts[0], "photo.jpg");
  EXPECT_EQ(texts[1], "640 x 480");
  // 1536 bytes read as 1.5 KB, that is 1536 / 1024.
  EXPECT_EQ(texts[2], "1.5 KB");
}

TEST(WindowTexts, FileSizeFieldIsEmptyForPastedEmptyOrUnreadableFiles) {
  // A zero or unknown size leaves the field empty; one byte is singular.
  EXPECT_EQ(StatusBarTexts(RecordWithImage("/a/x.png", 1, 1), 0)[2], "");
  EXPECT_EQ(StatusBarTexts(RecordWithImage("/a/x.png", 1, 1), std::nullopt)[2], "");
  EXPECT_EQ(StatusBarTexts(RecordWithImage("/a/x.png", 1, 1), 1)[2], "1 byte");
  const auto pasted = StatusBarTexts(RecordWithImage("", 3, 2), 500);
  EXPECT_EQ(pasted[0], "Pasted Image (unsaved)");
  EXPECT_EQ(pasted[2], "");
}

TEST(WindowTexts, SizeFieldUsesTheSizeBeforeShrinkingAndNotesFramesAndRotation) {
  CurrentImageRecord animated = RecordWithImage("/a.gif", 320, 200);
  animated.FrameCount = 12;
  animated.Animated = true;
  EXPECT_EQ(StatusBarTexts(animated, 10)[1], "320 x 200 (12 frames)");

  struct Case {
    int rotation;
    int saved;
    const char* text;
  };
  // The sides follow Rotation alone, swapping when it is odd, while the note follows (Rotation -
  // SavedRotation) modulo 4. So 0 with 3 saved gives 1, CW, and 1 with 1 saved gives no note.
  const Case cases[] = {{0, 0, "640 x 480"},
                        {1, 0, "480 x 640 (rotated CW)"},
                        {2, 0, "640 x 480 (rotated 180)"},
                        {3, 0, "480 x 640 (rotated CCW)"},
                        {0, 3, "640 x 480 (rotated CW)"},
                        {1, 1, "480 x 640"},
                        {0, 1, "640 x 480 (rotated CCW)"},
                        {0, 2, "640 x 480 (rotated 180)"}};
  for (const Case& c : cases) {
    CurrentImageRecord current = RecordWithImage("/p.jpg", 640, 480);
    current.Rotation = c.rotation;
    current.SavedRotation = c.saved;
    EXPECT_EQ(StatusBarTexts(current, 10)[1], c.text) << c.rotation << " " << c.saved;
  }
}

}  // namespace
}  // namespace vexlor
