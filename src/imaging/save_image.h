#pragma once
// Saving the image shown to a file: copied unchanged when nothing would change it, else encoded
// by the target's extension at full resolution in the rotation shown. A file that is replaced
// is replaced only by a complete new file (written beside it, then renamed over it), so a
// failed save leaves it as it was.

#include <string>

#include "imaging/image_records.h"

namespace vexlor {

enum class SaveOutcome {
  Failed,        // nothing written; a file already at the target is untouched
  AlreadySaved,  // the target is the shown file itself, unchanged: nothing to write
  Copied,        // the shown file's bytes copied to the target as they are
  Encoded,       // the image encoded by the target's extension (EncodeImageByExtension)
  Turned,        // the shown JPEG file turned losslessly to the rotation shown (TurnedJpegForSave)
};

constexpr bool IsSaved(SaveOutcome outcome) { return outcome != SaveOutcome::Failed; }

// The status text while a save runs.
inline constexpr char kSavingStatusText[] = "Saving…";

// Writes the current image to `target`. When the rotation is the one the file has
// (Rotation == SavedRotation) and the target's extension names the same format as the shown
// file's (SameFormatExtensions), the file is copied byte for byte, keeping its metadata; onto
// itself that is nothing to do. When the record keeps the bytes the file had when it was
// opened, those are what is copied (and written back over the file itself if it has changed).
// Otherwise, or when the copy fails, the image is encoded: the slot of the rotation shown, or
// for a shrunk image the full-size copy (waiting for it), turned for this save only.
SaveOutcome SaveCurrentImageTo(const CurrentImageRecord& current, const std::string& target);

// After a successful save: the target is the file shown, and its rotation is the one saved, so
// no rotation is pending and a further save of the same format copies it.
void NoteSavedTo(CurrentImageRecord& current, const std::string& target, SaveOutcome outcome);

// The message for a failed save: "Could not save image:\n" followed by the path.
std::string SaveErrorText(const std::string& path);

}  // namespace vexlor
