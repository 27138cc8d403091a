#include "imaging/image_records.h"

#include <utility>

#include "imaging/resample.h"
#include "imaging/rotate_image.h"

namespace vexlor {

namespace {

// The image made from the first view's rendering when the image itself could not be made: the
// rendering turned back and enlarged to the image's size, or as it is when that fails too.
ImagePtr FromFirstView(const CurrentImageRecord& record) {
  const Image& rendering = *record.FirstViewImage;
  std::optional<Image> unturned = RotateImage(rendering, -record.Rotation);
  if (unturned) {
    std::optional<Image> sized = ResizedCopy(*unturned, record.Width, record.Height);
    return std::make_unique<Image>(sized ? std::move(*sized) : std::move(*unturned));
  }
  std::optional<Image> copy = rendering.Copy();
  return copy ? std::make_unique<Image>(std::move(*copy)) : nullptr;
}

}  // namespace

vexlor::Image* CurrentImageRecord::ShownImage() const {
  Settle();
  if (Rotation >= 0 && Rotation < 4 && RotatedImages[std::size_t(Rotation)])
    return RotatedImages[std::size_t(Rotation)].get();
  return RotatedImages[0].get();
}

void CurrentImageRecord::Settle() const {
  if (!PendingImage) return;
  ImagePtr image = PendingImage.Take();
  if (!image && FirstViewImage) image = FromFirstView(*this);
  RotatedImages[0] = std::move(image);
  const int rotation = NormalizeQuarterTurns(Rotation);
  if (rotation == 0 || !RotatedImages[0]) return;
  if (std::optional<vexlor::Image> turned = RotateImage(*RotatedImages[0], rotation)) {
    RotatedImages[std::size_t(rotation)] = std::make_unique<vexlor::Image>(std::move(*turned));
  }
}

}  // namespace vexlor
