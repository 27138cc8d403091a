#pragma once
// The image a load gives and the record of the image shown.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "imaging/deferred_image.h"
#include "imaging/image.h"
#include "platform/file_io.h"

namespace vexlor {

using ImagePtr = std::unique_ptr<vexlor::Image>;

// What a load or a paste gives: the image to show, with what the shown-image record takes
// from its file. There is no separate drawing handle: the shell wraps the image's own pixels
// to draw them.
struct LoadedImage {
  std::string Path;                   // "" for an image taken from the clipboard
  ImagePtr Image;                     // after smart shrink
  int Width = 0, Height = 0;          // size of Image
  int FullWidth = 0, FullHeight = 0;  // size as decoded, before smart shrink
  bool Shrunk = false;
  // The file's own pixels at full size, when Image is not them (Shrunk, or converted to the
  // display's colours); may still be being made.
  DeferredImage FullImage;
  std::int64_t FileDate = 0;  // last modification in local time (seconds); 0 without a path
  // The file as it was read for this image; none without a path.
  std::optional<FileIdentity> Identity;
  // Quarter turns clockwise (0..3) the file's own orientation asks for.
  int OrientationTurns = 0;
  // The file's bytes as they were decoded, kept when the full-size copy is made from them.
  std::shared_ptr<const FileBytes> SourceBytes;
  // When the image was first decoded at the scale its first view needs: that rendering
  // (colours converted, not turned), drawn in Image's place until a view needs more pixels.
  // Image is then null and still being made by PendingImage, off the path to the first frame.
  ImagePtr FirstViewImage;
  DeferredImage PendingImage;
};

// The image shown. Slot k of RotatedImages holds the image turned k quarter turns clockwise;
// slot 0 is the decoded image itself, so Image() is RotatedImages[0].
struct CurrentImageRecord {
  std::string Path;
  int Width = 0, Height = 0;
  int FullWidth = 0, FullHeight = 0;
  bool Shrunk = false;
  DeferredImage FullImage;  // as above; FullImage.Get() waits for it when it is still being made
  std::int64_t FileDate = 0;
  // The bytes of the file at Path as they were when it was opened, when they were kept: a
  // save that copies the file copies these, so it writes what is shown.
  std::shared_ptr<const FileBytes> SourceBytes;
  int FrameCount = 0;
  bool Animated = false;
  int Rotation = 0;
  int SavedRotation = 0;
  // Slot 0 is empty while PendingImage makes it (see LoadedImage): the first call that needs
  // the image (Image, ShownImage) waits for it and fills slot 0 and the slot of the rotation
  // shown, as whoever asks for the full-size copy waits for it.
  mutable std::array<ImagePtr, 4> RotatedImages;
  mutable DeferredImage PendingImage;
  // The first view's rendering of a pending image, turned by the file's own orientation; kept
  // while a view still draws it, after the image has come too, until a zoom, a resize or a
  // turn has the window view draw the image itself.
  ImagePtr FirstViewImage;

  vexlor::Image* Image() const {
    Settle();
    return RotatedImages[0].get();
  }
  bool HasImage() const { return RotatedImages[0] != nullptr || PendingImage; }
  // The image as shown, in the current rotation (falls back to slot 0 while a slot is empty).
  vexlor::Image* ShownImage() const;
  // Waits for a pending image and puts it in place; nothing when there is none.
  void Settle() const;
};

}  // namespace vexlor
