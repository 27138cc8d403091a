#pragma once
// The image shown and its one record. Every change to the record goes through a verb here,
// and each verb tells what it changed, so that the shell refreshes every view once, in one
// place, for each change.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "imaging/image_records.h"
#include "imaging/save_image.h"

namespace vexlor {

// What a change touched; the shell refreshes exactly what is marked.
struct [[nodiscard]] ShownChanges {
  bool newImage = false;   // another image, or none: shown anew, fitted, its playback restarted
  bool turned = false;     // the same image in another orientation
  bool fileFacts = false;  // what the record says of its file: path, date, saved rotation
  bool frame = false;      // the pixels changed in place (the next frame of an animation)

  bool operator==(const ShownChanges&) const = default;
};

class ShownImage {
 public:
  const CurrentImageRecord& Current() const { return record_; }

  // The loaded image becomes the one shown, turned as its file asks.
  ShownChanges Show(LoadedImage loaded);
  // `quarterTurns` clockwise (negative: counter-clockwise) from the rotation shown. Nothing
  // changes without an image, for an animation, or when the turned copy cannot be made.
  ShownChanges Turn(int quarterTurns);
  // After a successful save to `target` (see NoteSavedTo).
  ShownChanges SavedAs(const std::string& target, SaveOutcome outcome);
  // The shown file was moved to `target`.
  ShownChanges RenamedTo(const std::string& target);
  // The shown file was modified on disk at `localSeconds`.
  ShownChanges FileDateChanged(std::int64_t localSeconds);
  // Begins making an image still pending (see CurrentImageRecord) on a worker thread, once
  // the first view's rendering is on the screen; nothing to show changes. `made` is called on
  // the worker when it is made.
  void StartPendingImage(std::function<void()> made) {
    record_.PendingImage.Start(std::move(made));
  }
  // The views draw the image itself from now on, never the first view's rendering again: the
  // rendering is freed. Nothing shown changes.
  void ForgetFirstView() { record_.FirstViewImage.reset(); }
  // Nothing is shown any more; every image of the record is freed.
  ShownChanges Forget();

 private:
  CurrentImageRecord record_;
};

}  // namespace vexlor
