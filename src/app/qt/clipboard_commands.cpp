/*
 * Carries out the clipboard commands. Copying writes the current image as PNG, in sRGB, or writes
 * its path or a data URI as text. Pasting decodes the clipboard's image offer through the loader,
 * falls back to a data URI in the clipboard text, and then, if allowed, to a path in the text. The
 * quote setting and quote stripping keep copied and pasted text symmetric.
 */
#include "app/qt/clipboard_commands.h"

#include <optional>

#include "app/qt/image_opening.h"
#include "app/qt/view_refresh.h"
#include "imaging/clipboard_image.h"
#include "imaging/colour/image_colours.h"
#include "imaging/data_uri.h"
#include "imaging/encoders/encoders.h"
#include "imaging/full_size_shown_image.h"
#include "imaging/loading.h"
#include "platform/file_io.h"
#include "platform/qt/system_clipboard.h"
#include "text/quotes.h"
#include "windows/qt/main_window.h"
#include "windows/qt/message_box.h"

namespace vexlor {

namespace {

// The most text read from the clipboard: a data URI of a large photograph fits.
constexpr std::size_t kMaxClipboardTextBytes = kMaxDataUriTextBytes;

// The PNG keeps the image's own depth. A failed encode or a refused clipboard write both return
// false.
bool PutImage(const Image& image) {
  const std::optional<EncodedBytes> png = EncodePng(image, image.Depth());
  return png && PutClipboardBytes("image/png", *png);
}

}  // namespace

// Copies the full-size image, not the shrunk copy on screen.
void ClipboardCommands::CopyImg() {
  const CurrentImageRecord& current = state_.shown.Current();
  if (!current.HasImage()) return;
  // The helpers may fill these optionals and return a pointer into them, so they must outlive
  // `image`.
  std::optional<Image> turned, srgb;
  const Image* image = FullSizeShownImage(current, turned);
  if (image != nullptr) image = InSrgb(*image, srgb);
  if (image != nullptr && PutImage(*image)) {
    views_.ShowTitleMessage("Copied image");
  } else {
    ShowMessage(MessageKind::Warning, "Vexlor", "Failed to copy image!", &window_);
  }
}

// Shows nothing when the current image has no path.
void ClipboardCommands::CopyPath() {
  const std::string& path = state_.shown.Current().Path;
  if (path.empty()) return;
  CopyText(path);
  views_.ShowTitleMessage("Copied path");
}

void ClipboardCommands::CopyDataURI() {
  const CurrentImageRecord& current = state_.shown.Current();
  if (!current.HasImage()) return;
  std::optional<Image> srgb;
  // Unlike CopyImg, this encodes the image as shown, which may be the shrunk copy.
  const Image* shown = InSrgb(*current.ShownImage(), srgb);
  const std::optional<ImageDataUri> uri = shown ? MakeImageDataUri(*shown) : std::nullopt;
  if (!uri) return;
  CopyText(uri->text);
  views_.ShowTitleMessage("Copied DataURI (base64 " + uri->type + ")");
}

void ClipboardCommands::CopyText(const std::string& text) {
  // Only the value 1 adds the quotes.
  PutClipboardText(state_.settings.copy_text_in_quotes == 1 ? InDoubleQuotes(text) : text);
}

// The clipboard's image offer, else the image of a data URI in its text, decoded by the loader
// as a file is (within its budget, straight into the shrunk size where it will be shown so).
std::optional<LoadedImage> ClipboardCommands::ReadClipboardImage() {
  const std::vector<std::string> types = ClipboardTypes();
  if (const std::optional<std::size_t> type = FirstClipboardImageType(types)) {
    // The read is capped at kMaxClipboardBytes. If the offer cannot be read or decoded, the
    // data-URI text is tried next.
    if (auto bytes = ClipboardBytes(types[*type], kMaxClipboardBytes)) {
      if (auto loaded = loader_.LoadPasted(std::move(*bytes), SettleClipboardAlpha)) return loaded;
    }
  }
  const std::string text = ClipboardText(kMaxClipboardTextBytes);
  // Quotes around the text are removed first, so a URI copied with the quote setting on can still
  // be pasted.
  std::optional<std::vector<std::uint8_t>> payload = DataUriPayload(StripQuotesView(text));
  if (!payload) return std::nullopt;
  // Only the clipboard's image offer passes SettleClipboardAlpha; a data-URI image is decoded as
  // it is.
  return loader_.LoadPasted(std::move(*payload), nullptr);
}

bool ClipboardCommands::PasteFromClipboard(bool pathAllowed) {
  if (std::optional<LoadedImage> loaded = ReadClipboardImage()) {
    // The folder list is cleared before the pasted image is shown.
    state_.folderFiles.Clear();
    opening_.Show(std::move(*loaded));
    return true;
  }
  if (!pathAllowed) return false;
  // The path fallback also strips quotes. Empty text, or text that names no existing file, gives
  // false without any message here.
  const std::string path = StripQuotes(ClipboardText(kMaxClipboardTextBytes));
  if (path.empty() || !IsExistingFile(path)) return false;
  return opening_.OpenImageFile(path);
}

}  // namespace vexlor
