#pragma once
// The toolkit's list of the system's fonts, made on a thread of its own as soon as the toolkit
// exists. The first widget that measures text (the status bar, while the main window is built)
// would otherwise make it on the event-loop thread, and it is most of what the first font costs.
// The toolkit's font database may be used from any thread and makes the list once: a widget that
// asks before it is ready waits for it rather than making it again.

#include <thread>

namespace vexlor {

class FontDatabaseLoading {
 public:
  // Starts making the list; call it once the application object exists. Without a thread the
  // first widget that needs a font makes the list, as it would.
  FontDatabaseLoading();
  ~FontDatabaseLoading();
  FontDatabaseLoading(const FontDatabaseLoading&) = delete;
  FontDatabaseLoading& operator=(const FontDatabaseLoading&) = delete;

 private:
  std::thread loader_;
};

}  // namespace vexlor
