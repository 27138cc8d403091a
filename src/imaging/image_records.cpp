#include "imaging/image_records.h"

#include <utility>

namespace vexlor {

vexlor::Image* CurrentImageRecord::ShownImage() const {
  if (Rotation >= 0 && Rotation < 4 && RotatedImages[std::size_t(Rotation)])
    return RotatedImages[std::size_t(Rotation)].get();
  return Image();
}

}  // namespace vexlor
