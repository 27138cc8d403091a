#include "imaging/full_size_shown_image.h"

#include "imaging/rotate_image.h"

namespace vexlor {

const Image* FullSizeShownImage(const CurrentImageRecord& current, std::optional<Image>& turned) {
  if (!current.HasImage()) return nullptr;
  const int rotation = NormalizeQuarterTurns(current.Rotation);
  // The shown pixels are the file's own unless they were shrunk or converted for the display.
  const bool separate = current.Shrunk || current.FullImage;
  const vexlor::Image* unturned = separate ? current.FullImage.Get() : current.Image();
  if (unturned == nullptr) return nullptr;
  if (!separate) {
    if (const vexlor::Image* slot = current.RotatedImages[std::size_t(rotation)].get()) return slot;
  }
  if (rotation == 0) return unturned;
  turned = RotateImage(*unturned, rotation);
  return turned ? &*turned : nullptr;
}

}  // namespace vexlor
