#include "imaging/save_image.h"

#include <optional>

#include "imaging/encoders/encoders.h"
#include "imaging/full_size_shown_image.h"
#include "platform/file_io.h"
#include "text/file_extension.h"
#include "text/image_extensions.h"

namespace vexlor {

namespace {

// Encodes the image as shown at full resolution; a turned copy lives only for this call.
bool EncodeShownImage(const CurrentImageRecord& current, const std::string& target) {
  std::optional<vexlor::Image> turned;
  const vexlor::Image* image = FullSizeShownImage(current, turned);
  return image != nullptr && EncodeImageByExtension(*image, target);
}

}  // namespace

SaveOutcome SaveCurrentImageTo(const CurrentImageRecord& current, const std::string& target) {
  if (!current.HasImage() || target.empty()) return SaveOutcome::Failed;
  const bool unchanged = current.Rotation == current.SavedRotation &&
                         SameFormatExtensions(PathExtension(current.Path), PathExtension(target));
  if (unchanged && !current.Path.empty()) {
    // Copying a file onto itself would first empty it.
    if (IsSameFile(current.Path, target)) return SaveOutcome::AlreadySaved;
    if (CopyFileAtomically(current.Path, target)) return SaveOutcome::Copied;
  }
  return EncodeShownImage(current, target) ? SaveOutcome::Encoded : SaveOutcome::Failed;
}

void NoteSavedTo(CurrentImageRecord& current, const std::string& target) {
  current.Path = target;
  current.SavedRotation = current.Rotation;
}

std::string SaveErrorText(const std::string& path) { return "Could not save image:\n" + path; }

}  // namespace vexlor
