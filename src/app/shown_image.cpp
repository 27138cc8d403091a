/*
 * Holds the one record of the shown image and changes it only through verbs, each of which returns
 * which parts of the display must refresh. Show replaces the record wholesale, Turn rotates within
 * it, and the file verbs touch only the path, date or saved rotation. A verb that changes nothing
 * returns an empty ShownChanges.
 */
#include "app/shown_image.h"

#include <utility>

#include "imaging/current_rotation.h"

namespace vexlor {

ShownChanges ShownImage::Show(LoadedImage loaded) {
  // The old images go first: a large one takes room the new one's rotation may need.
  record_ = CurrentImageRecord{};
  record_.Path = std::move(loaded.Path);
  record_.Width = loaded.Width;
  record_.Height = loaded.Height;
  record_.FullWidth = loaded.FullWidth;
  record_.FullHeight = loaded.FullHeight;
  record_.Shrunk = loaded.Shrunk;
  record_.FullImage = std::move(loaded.FullImage);
  record_.FileDate = loaded.FileDate;
  record_.SourceBytes = std::move(loaded.SourceBytes);
  record_.RotatedImages[0] = std::move(loaded.Image);
  record_.PendingImage = std::move(loaded.PendingImage);
  record_.FirstViewImage = std::move(loaded.FirstViewImage);
  // Counted without waiting for a pending image, whose first view has its frames.
  const Image* counted =
      record_.PendingImage ? record_.FirstViewImage.get() : record_.RotatedImages[0].get();
  record_.FrameCount = counted != nullptr ? counted->FrameCount() : 0;
  // Example: an image of 12 frames counts as animated, a still image has 1 frame, and a missing
  // image counts 0.
  record_.Animated = record_.FrameCount >= 2;
  if (loaded.OrientationTurns > 0) RotateCurrent(record_, loaded.OrientationTurns, true);
  return {.newImage = true, .fileFacts = true};
}

ShownChanges ShownImage::Turn(int quarterTurns) {
  // The rotation asked for is relative to the current one: with rotation 1 and -1 quarter turns,
  // RotateCurrent is asked for 0.
  if (!RotateCurrent(record_, record_.Rotation + quarterTurns, false)) return {};
  return {.turned = true};
}

ShownChanges ShownImage::SavedAs(const std::string& target, SaveOutcome outcome) {
  NoteSavedTo(record_, target, outcome);
  return {.fileFacts = true};
}

ShownChanges ShownImage::RenamedTo(const std::string& target) {
  record_.Path = target;
  return {.fileFacts = true};
}

ShownChanges ShownImage::FileDateChanged(std::int64_t localSeconds) {
  if (record_.FileDate == localSeconds) return {};
  record_.FileDate = localSeconds;
  return {.fileFacts = true};
}

ShownChanges ShownImage::Forget() {
  // A record with only a path still counts as shown, so forgetting it refreshes the title and
  // views.
  const bool had = record_.HasImage() || !record_.Path.empty();
  record_ = CurrentImageRecord{};
  if (!had) return {};
  return {.newImage = true, .fileFacts = true};
}

}  // namespace vexlor
