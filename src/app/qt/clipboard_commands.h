#pragma once
// Copy Image, Copy Path, Copy as DataURI and Paste Image: the shown image, its path or a data
// URI to the clipboard, and the clipboard's image, data URI or file path into the viewer.

#include <optional>
#include <string>

#include "app/qt/app_state.h"
#include "imaging/image_records.h"

namespace vexlor {

class Image;
class ImageLoader;
class ImageOpening;
class MainWindow;
class ViewRefresh;

class ClipboardCommands {
 public:
  ClipboardCommands(AppState& state, MainWindow& window, ViewRefresh& views, ImageOpening& opening,
                    ImageLoader& loader)
      : state_(state), window_(window), views_(views), opening_(opening), loader_(loader) {}

  // The shown image at full resolution in its shown orientation, as a PNG of its own depth;
  // waits for the full-size copy of a shrunk image. "Copied image" in the title, or the
  // warning "Failed to copy image!".
  void CopyImg();
  // The shown file's path as text; a pasted image copies nothing.
  void CopyPath();
  // The image as shown (shrunk when it is) as a data URI, JPEG or PNG as MakeImageDataUri
  // chooses; a failed encoding is silent.
  void CopyDataURI();
  void PasteCB() { PasteFromClipboard(true); }

  // Shows the clipboard's image, or the image of a data URI in its text; else, when
  // `pathAllowed`, opens the existing file its text names (quotes stripped). True when
  // something was shown.
  bool PasteFromClipboard(bool pathAllowed);
  // Puts the text on the clipboard, between double quotes when "CopyTextInQuotes" is 1.
  void CopyText(const std::string& text);

 private:
  // The clipboard's image (an offer of image bytes first, else a data URI in its text) made
  // the last loaded image, with path "", smart-shrunk; null when there is none.
  std::optional<LoadedImage> ReadClipboardImage();

  AppState& state_;
  MainWindow& window_;
  ViewRefresh& views_;
  ImageOpening& opening_;
  ImageLoader& loader_;
};

}  // namespace vexlor
