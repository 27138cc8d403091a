/*
 * Builds the title and status texts from the current image record. An empty path marks a pasted
 * image, which gets its own wording and no file size.
 */
#include "windows/window_texts.h"

#include "files/paths.h"
#include "windows/status_text.h"

namespace vexlor {

namespace {

std::string SizeText(const CurrentImageRecord& current) {
  // Odd quarter turns swap the shown sides: a 640 x 480 image at rotation 1 reads "480 x 640".
  const bool turned = (current.Rotation % 2) != 0;
  const int width = turned ? current.FullHeight : current.FullWidth;
  const int height = turned ? current.FullWidth : current.FullHeight;
  std::string text = std::to_string(width) + " x " + std::to_string(height);
  if (current.Animated) return text + " (" + std::to_string(current.FrameCount) + " frames)";
  // The note compares the current rotation with the saved one, so a turn that was already saved
  // shows no note. A difference of 3 and one of -1 both read as counter-clockwise.
  switch (current.Rotation - current.SavedRotation) {
    case 1:
    case -3: return text + " (rotated CW)";
    case 2:
    case -2: return text + " (rotated 180)";
    case 3:
    case -1: return text + " (rotated CCW)";
    default: return text;
  }
}

}  // namespace

std::string WindowTitleText(const CurrentImageRecord& current) {
  if (!current.HasImage()) return kPlainWindowTitle;
  if (current.Path.empty()) return "Pasted Image - Vexlor";
  return FilePart(current.Path) + " - Vexlor";
}

std::array<std::string, 3> StatusBarTexts(const CurrentImageRecord& current,
                                          std::optional<std::uint64_t> fileSize) {
  if (!current.HasImage()) return {};
  std::array<std::string, 3> texts;
  texts[0] = current.Path.empty() ? "Pasted Image (unsaved)" : FilePart(current.Path);
  texts[1] = SizeText(current);
  // There is no size field for a pasted image, for a size that could not be read, or for zero
  // bytes.
  if (!current.Path.empty() && fileSize && *fileSize > 0) {
    texts[2] = FormatFileSize(std::int64_t(*fileSize), 1);
  }
  return texts;
}

}  // namespace vexlor
