/*
 * Asks the toolkit for its font families on a worker thread, only to build the list. The
 * destructor joins the thread, and if it cannot start, this step is skipped.
 */
#include "platform/qt/font_database_loading.h"

#include <QFontDatabase>
#include <QStringList>
#include <system_error>

#include "platform/start_trace.h"

namespace vexlor {

FontDatabaseLoading::FontDatabaseLoading() {
  try {
    loader_ = std::thread([] {
      static_cast<void>(QFontDatabase::families());
      TraceStartPoint("font list made");
    });
  } catch (const std::system_error&) {
  }
}

FontDatabaseLoading::~FontDatabaseLoading() {
  if (loader_.joinable()) loader_.join();
}

}  // namespace vexlor
