#pragma once
// One borderless window covering one display in fullscreen: no caption or border, exactly the
// display's rectangle, kept above other windows, filled with the fullscreen colour, with a blank
// pointer. A close request from the system goes to the handler given (it quits the viewer).

#include <QWidget>
#include <cstdint>
#include <functional>

#include "windows/placement.h"

namespace vexlor {

class FullscreenWindow : public QWidget {
 public:
  // Owned by `owner` (the main window); created hidden.
  FullscreenWindow(QWidget* owner, const ScreenRect& display, std::uint32_t colour,
                   std::function<void()> onCloseRequested);

  // A Windows colour value: red in the low byte.
  void SetBackgroundColour(std::uint32_t colour);
  std::uint32_t BackgroundColour() const { return colour_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::uint32_t colour_ = 0;
  std::function<void()> onCloseRequested_;
};

}  // namespace vexlor
