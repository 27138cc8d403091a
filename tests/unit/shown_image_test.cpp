/*
 * Drives ShownImage through its verbs (Show, Turn, Forget, RenamedTo, FileDateChanged, SavedAs)
 * and checks both the ShownChanges flags each call returns and the CurrentImageRecord it leaves
 * behind. Helpers build LoadedImage values from generated still images or a two-frame animation,
 * and the tests cover orientation taken from the file, turning, resets between images, and when
 * the source file's bytes are kept after a save.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/shown_image.h"
#include "support/fixtures.h"
#include "support/two_frames.h"

namespace vexlor {
namespace {

// Expected return values, compared whole, so an extra flag set by a verb also fails the check.
constexpr ShownChanges kNothing{};
constexpr ShownChanges kNewImage{.newImage = true, .fileFacts = true};
constexpr ShownChanges kTurned{.turned = true};
constexpr ShownChanges kFileFacts{.fileFacts = true};

// Width and FullWidth are both taken from the image, so a record built here is not shrunk unless a
// test changes it; FileDate 1234 lets FileDateChanged(1234) report no change.
LoadedImage Loaded(Image image, const std::string& path = "/photos/a.jpg", int turns = 0) {
  LoadedImage loaded;
  loaded.Path = path;
  loaded.Width = loaded.FullWidth = image.Width();
  loaded.Height = loaded.FullHeight = image.Height();
  loaded.Image = std::make_unique<Image>(std::move(image));
  loaded.FileDate = 1234;
  loaded.OrientationTurns = turns;
  return loaded;
}

// The image is given two frames, which the record reports as Animated with a FrameCount of 2.
Image Animation() {
  std::optional<Image> frames = Image::Create(4, 2, 24, 0);
  frames->SetFrames(std::make_unique<testing::TwoFrames>());
  return std::move(*frames);
}

TEST(ShownImage, ShowTakesEverythingTheLoadGaveAndTurnsAsTheFileAsks) {
  ShownImage shown;
  LoadedImage loaded = Loaded(testing::MakeGradientImage(64, 48, 24), "/photos/b.jpg", 1);
  loaded.Shrunk = true;
  loaded.FullWidth = 640;
  loaded.FullHeight = 480;
  loaded.FullImage =
      DeferredImage(std::make_unique<Image>(testing::MakeGradientImage(640, 480, 24)));
  const Image* image = loaded.Image.get();
  // The raw pointer is taken before the move so the test can confirm that the record holds the
  // very same image.
  EXPECT_EQ(shown.Show(std::move(loaded)), kNewImage);

  const CurrentImageRecord& current = shown.Current();
  EXPECT_EQ(current.Path, "/photos/b.jpg");
  EXPECT_EQ(current.Image(), image);
  EXPECT_EQ(current.Width, 64);
  EXPECT_EQ(current.FullWidth, 640);
  EXPECT_TRUE(current.Shrunk);
  ASSERT_TRUE(current.FullImage.Get());
  EXPECT_EQ(current.FileDate, 1234);
  EXPECT_FALSE(current.Animated);
  // Turned by the file's own orientation, which counts as saved.
  EXPECT_EQ(current.Rotation, 1);
  EXPECT_EQ(current.SavedRotation, 1);
  // One quarter turn of the 64 by 48 image makes the shown copy 48 wide.
  EXPECT_EQ(current.ShownImage()->Width(), 48);

  // The next image replaces every part of the record, the turned copies too.
  EXPECT_EQ(shown.Show(Loaded(Animation(), "/b.gif", 3)), kNewImage);
  EXPECT_TRUE(shown.Current().Animated);
  EXPECT_EQ(shown.Current().FrameCount, 2);
  EXPECT_EQ(shown.Current().Rotation, 0);
  EXPECT_FALSE(shown.Current().Shrunk);
  EXPECT_FALSE(shown.Current().FullImage);
  for (int k = 1; k < 4; ++k) EXPECT_FALSE(shown.Current().RotatedImages[std::size_t(k)]) << k;
}

TEST(ShownImage, EachVerbTellsWhatItChanged) {
  ShownImage shown;
  // With no image shown, turning and forgetting change nothing.
  EXPECT_EQ(shown.Turn(1), kNothing);
  EXPECT_EQ(shown.Forget(), kNothing);

  ASSERT_EQ(shown.Show(Loaded(testing::MakeGradientImage(6, 4, 24))), kNewImage);
  EXPECT_EQ(shown.Turn(-1), kTurned);
  // Turning -1 from rotation 0 wraps around to 3.
  EXPECT_EQ(shown.Current().Rotation, 3);
  EXPECT_EQ(shown.RenamedTo("/photos/c.jpg"), kFileFacts);
  EXPECT_EQ(shown.Current().Path, "/photos/c.jpg");
  // A date equal to the stored 1234 reports no change.
  EXPECT_EQ(shown.FileDateChanged(1234), kNothing);
  EXPECT_EQ(shown.FileDateChanged(5678), kFileFacts);
  EXPECT_EQ(shown.Current().FileDate, 5678);
  EXPECT_EQ(shown.SavedAs("/photos/d.png", SaveOutcome::Encoded), kFileFacts);
  EXPECT_EQ(shown.Current().Path, "/photos/d.png");
  // Saving records the current rotation as saved.
  EXPECT_EQ(shown.Current().SavedRotation, 3);

  // Forgetting a shown image reports a new image, since the view becomes empty.
  EXPECT_EQ(shown.Forget(), kNewImage);
  EXPECT_FALSE(shown.Current().HasImage());
  EXPECT_EQ(shown.Current().Path, "");

  // An animation is never turned.
  ASSERT_EQ(shown.Show(Loaded(Animation(), "/a.gif")), kNewImage);
  EXPECT_EQ(shown.Turn(1), kNothing);
  EXPECT_EQ(shown.Current().Rotation, 0);
}

TEST(ShownImage, ASaveThatWroteTheImageLetsGoOfTheFilesBytes) {
  // Outcomes that only kept or copied the file keep its bytes; outcomes that wrote new image data
  // drop them.
  const struct {
    SaveOutcome outcome;
    bool keepsBytes;
  } cases[] = {{SaveOutcome::AlreadySaved, true},
               {SaveOutcome::Copied, true},
               {SaveOutcome::Encoded, false},
               {SaveOutcome::Turned, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.outcome));
    ShownImage shown;
    LoadedImage loaded = Loaded(testing::MakeGradientImage(6, 4, 24));
    // Three bytes suffice, because only whether SourceBytes survives the save is checked.
    loaded.SourceBytes = std::make_shared<const FileBytes>(std::make_unique<std::uint8_t[]>(3), 3);
    ASSERT_EQ(shown.Show(std::move(loaded)), kNewImage);
    ASSERT_EQ(shown.SavedAs("/photos/e.jpg", c.outcome), kFileFacts);
    EXPECT_EQ(shown.Current().SourceBytes != nullptr, c.keepsBytes);
  }
}

}  // namespace
}  // namespace vexlor
