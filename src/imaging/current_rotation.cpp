/*
 * Keeps one turned copy of the current image per quarter-turn orientation, made by RotateImage the
 * first time that orientation is asked for. RotateCurrent normalises the wanted turn and fills the
 * cache through EnsureRotatedImage. During opening, while the image is still pending, it turns the
 * first-view rendering instead. It records the rotation only when the turned image exists.
 */
#include "imaging/current_rotation.h"

#include <memory>

#include "imaging/rotate_image.h"

namespace vexlor {

namespace {

bool TurnFirstView(CurrentImageRecord& current, int rotation) {
  // Zero turns leave the first view as it is.
  if (rotation == 0) return true;
  std::optional<vexlor::Image> turned = RotateImage(*current.FirstViewImage, rotation);
  if (!turned) return false;
  current.FirstViewImage = std::make_unique<vexlor::Image>(std::move(*turned));
  return true;
}

}  // namespace

bool EnsureRotatedImage(CurrentImageRecord& current, int rotation) {
  if (!current.HasImage()) return false;
  current.Settle();
  // Example: rotations -1 and 7 both normalise to 3, so they share slot 3.
  ImagePtr& slot = current.RotatedImages[std::size_t(NormalizeQuarterTurns(rotation))];
  if (slot) return true;
  // The whole turn is made from current.Image(), never from a neighbouring slot.
  std::optional<vexlor::Image> turned = RotateImage(*current.Image(), rotation);
  if (!turned) return false;
  slot = std::make_unique<vexlor::Image>(std::move(*turned));
  return true;
}

bool RotateCurrent(CurrentImageRecord& current, int wanted, bool atOpen) {
  if (!current.HasImage() || current.Animated) return false;
  const int rotation = NormalizeQuarterTurns(wanted);
  // While the image is still being made, the file's own orientation turns the first view's
  // rendering; the image is turned alike when it comes.
  const bool pending = atOpen && current.PendingImage && current.FirstViewImage;
  if (pending ? !TurnFirstView(current, rotation) : !EnsureRotatedImage(current, rotation))
    return false;
  // Reached only after the turn succeeded, so a failure leaves Rotation and SavedRotation
  // unchanged.
  current.Rotation = rotation;
  if (atOpen) current.SavedRotation = rotation;
  return true;
}

}  // namespace vexlor
