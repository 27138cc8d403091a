#pragma once
// The system's font configuration, which the toolkit loads the first time a widget needs a font,
// loaded on a thread of its own while the toolkit starts. Reading the configuration files and the
// font caches is most of what the first text costs; done beside the toolkit's own start-up (its
// display connection and plugins), the first window is ready sooner.

#include <thread>

namespace vexlor {

class FontConfigLoading {
 public:
  // Starts loading; without a thread the toolkit loads the configuration itself, as it would.
  FontConfigLoading();
  ~FontConfigLoading() { Wait(); }
  FontConfigLoading(const FontConfigLoading&) = delete;
  FontConfigLoading& operator=(const FontConfigLoading&) = delete;

  // Returns once the configuration is loaded. Call it before anything asks for a font: a load
  // the toolkit started meanwhile would be made a second time and thrown away.
  void Wait();

 private:
  std::thread loader_;
};

}  // namespace vexlor
