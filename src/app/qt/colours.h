#pragma once
// The two background colours: the window's, around the image and behind its transparent
// pixels, and the fullscreen colour. Each is the user's choice from the settings when there is
// one, else its default; choosing one with the colour dialog stores it, and cancelling the
// dialog returns to the default.

#include <cstdint>
#include <functional>

#include "settings/app_settings.h"
#include "windows/qt/colour_chooser.h"

class QWidget;

namespace vexlor {

class Fullscreen;
class MainWindow;

class Colours {
 public:
  // Shows the colour dialog: the chosen colour, or -1.
  using Chooser = std::function<int(std::uint32_t initial, const CustomColourSlots& customColours,
                                    QWidget* owner)>;

  // The default window colour is the window's palette colour at this moment.
  Colours(AppSettings& settings, MainWindow& window, Fullscreen& fullscreen);

  // The colours in effect, applied to the window view and, in fullscreen, to the current
  // display's window and the fullscreen view.
  void Apply();
  // CustomBackgroundCB and CustomFullscreenCB.
  void ChooseBackground();
  void ChooseFullscreen();
  // Tests answer the dialog here.
  void SetChooser(Chooser chooser) { chooser_ = std::move(chooser); }

  std::uint32_t BackgroundColour() const;
  std::uint32_t FullscreenColour() const;
  std::uint32_t DefaultBackgroundColour() const { return defaultBackground_; }

 private:
  int Choose(std::uint32_t current, std::uint32_t fallback);

  AppSettings& settings_;
  MainWindow& window_;
  Fullscreen& fullscreen_;
  std::uint32_t defaultBackground_ = 0;
  Chooser chooser_;
};

}  // namespace vexlor
