#include "imaging/save_image.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>

#include "imaging/encoders/encoders.h"
#include "imaging/full_size_shown_image.h"
#include "imaging/turned_jpeg_save.h"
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

// A JPEG only turned since it was opened or saved, saved as a JPEG: its file turned without
// re-encoding, keeping its quality and every marker. Failed when that cannot be done losslessly.
SaveOutcome WriteTurnedJpeg(const CurrentImageRecord& current, const std::string& target) {
  std::shared_ptr<const FileBytes> source = current.SourceBytes;
  if (!source) {
    std::optional<FileBytes> read = ReadFileBytes(current.Path);
    if (!read) return SaveOutcome::Failed;
    source = std::make_shared<const FileBytes>(std::move(*read));
  }
  const std::optional<std::vector<std::uint8_t>> turned =
      TurnedJpegForSave(source->Bytes(), current.Rotation, current.SavedRotation, current.FullWidth,
                        current.FullHeight);
  if (!turned) return SaveOutcome::Failed;
  return WriteFileAtomically(target, *turned) ? SaveOutcome::Turned : SaveOutcome::Failed;
}

}  // namespace

SaveOutcome SaveCurrentImageTo(const CurrentImageRecord& current, const std::string& target) {
  if (!current.HasImage() || target.empty()) return SaveOutcome::Failed;
  const bool turned = current.Rotation != current.SavedRotation;
  const bool unchanged =
      !turned && SameFormatExtensions(PathExtension(current.Path), PathExtension(target));
  if (unchanged && !current.Path.empty() && current.SourceBytes) {
    const SaveOutcome outcome = WriteSourceBytes(current, target);
    if (IsSaved(outcome)) return outcome;
  } else if (unchanged && !current.Path.empty()) {
    // Copying a file onto itself would first empty it.
    if (IsSameFile(current.Path, target)) return SaveOutcome::AlreadySaved;
    if (CopyFileAtomically(current.Path, target)) return SaveOutcome::Copied;
  } else if (turned && !current.Path.empty() &&
             SameFormatExtensions(PathExtension(target), "jpg")) {
    const SaveOutcome outcome = WriteTurnedJpeg(current, target);
    if (IsSaved(outcome)) return outcome;
  }
  return EncodeShownImage(current, target) ? SaveOutcome::Encoded : SaveOutcome::Failed;
}

void NoteSavedTo(CurrentImageRecord& current, const std::string& target, SaveOutcome outcome) {
  current.Path = target;
  current.SavedRotation = current.Rotation;
  // The file now holds what was written, no longer the bytes kept from the one opened.
  if (outcome == SaveOutcome::Encoded || outcome == SaveOutcome::Turned)
    current.SourceBytes.reset();
}

std::string SaveErrorText(const std::string& path) { return "Could not save image:\n" + path; }

}  // namespace vexlor
