#include "imaging/image_records.h"

#include <utility>

namespace vexlor {

vexlor::Image* CurrentImageRecord::ShownImage() const {
  if (Rotation >= 0 && Rotation < 4 && RotatedImages[std::size_t(Rotation)])
    return RotatedImages[std::size_t(Rotation)].get();
  return Image();
}

void ReleaseCurrentImage(CurrentImageRecord& current) { current = CurrentImageRecord{}; }

void TakeLoadedImage(CurrentImageRecord& current, LoadedImage& loaded) {
  current.Path = loaded.Path;
  current.Width = loaded.Width;
  current.Height = loaded.Height;
  current.FullWidth = loaded.FullWidth;
  current.FullHeight = loaded.FullHeight;
  current.Shrunk = loaded.Shrunk;
  current.FullImage = std::move(loaded.FullImage);
  current.FileDate = loaded.FileDate;
  current.SourceBytes = std::move(loaded.SourceBytes);
  current.RotatedImages = {};
  current.RotatedImages[0] = std::move(loaded.Image);
  current.FrameCount = current.HasImage() ? current.Image()->FrameCount() : 0;
  current.Animated = current.FrameCount >= 2;
  current.Rotation = 0;
  current.SavedRotation = 0;
}

void ReleaseFullImage(CurrentImageRecord& current) { current.FullImage.reset(); }

}  // namespace vexlor
