#include "imaging/save_image.h"

#include <algorithm>
#include <optional>
#include <span>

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

// Writes the file's bytes as they were when it was opened, so that what is written is what is
// shown even when the file has changed on disk since.
SaveOutcome WriteSourceBytes(const CurrentImageRecord& current, const std::string& target) {
  const std::span<const std::uint8_t> bytes = current.SourceBytes->Bytes();
  if (IsSameFile(current.Path, target)) {
    const std::optional<FileBytes> now = ReadFileBytes(target);
    if (now && std::ranges::equal(now->Bytes(), bytes)) return SaveOutcome::AlreadySaved;
  }
  return WriteFileAtomically(target, bytes) ? SaveOutcome::Copied : SaveOutcome::Failed;
}

}  // namespace

SaveOutcome SaveCurrentImageTo(const CurrentImageRecord& current, const std::string& target) {
  if (!current.HasImage() || target.empty()) return SaveOutcome::Failed;
  const bool unchanged = current.Rotation == current.SavedRotation &&
                         SameFormatExtensions(PathExtension(current.Path), PathExtension(target));
  if (unchanged && !current.Path.empty() && current.SourceBytes) {
    const SaveOutcome outcome = WriteSourceBytes(current, target);
    if (IsSaved(outcome)) return outcome;
  } else if (unchanged && !current.Path.empty()) {
    // Copying a file onto itself would first empty it.
    if (IsSameFile(current.Path, target)) return SaveOutcome::AlreadySaved;
    if (CopyFileAtomically(current.Path, target)) return SaveOutcome::Copied;
  }
  return EncodeShownImage(current, target) ? SaveOutcome::Encoded : SaveOutcome::Failed;
}

std::string SaveErrorText(const std::string& path) { return "Could not save image:\n" + path; }

}  // namespace vexlor
