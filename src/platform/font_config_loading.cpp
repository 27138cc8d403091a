#include "platform/font_config_loading.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

#include "platform/start_trace.h"

namespace vexlor {

FontConfigLoading::FontConfigLoading() {
  try {
    loader_ = std::thread([] {
      // The configuration becomes the process's current one, which the toolkit then uses.
      FcInit();
      TraceStartPoint("font configuration loaded");
    });
  } catch (const std::system_error&) {
  }
}

void FontConfigLoading::Wait() {
  if (loader_.joinable()) loader_.join();
}

}  // namespace vexlor
