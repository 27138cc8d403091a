#include "imaging/current_rotation.h"

#include <memory>

#include "imaging/rotate_image.h"

namespace vexlor {

bool EnsureRotatedImage(CurrentImageRecord& current, int rotation) {
  if (!current.HasImage()) return false;
  ImagePtr& slot = current.RotatedImages[std::size_t(NormalizeQuarterTurns(rotation))];
  if (slot) return true;
  std::optional<vexlor::Image> turned = RotateImage(*current.Image(), rotation);
  if (!turned) return false;
  slot = std::make_unique<vexlor::Image>(std::move(*turned));
  return true;
}

bool RotateCurrent(CurrentImageRecord& current, int wanted, bool atOpen) {
  if (!current.HasImage() || current.Animated) return false;
  const int rotation = NormalizeQuarterTurns(wanted);
  if (!EnsureRotatedImage(current, rotation)) return false;
  current.Rotation = rotation;
  if (atOpen) current.SavedRotation = rotation;
  return true;
}

}  // namespace vexlor
