/*
 * Each background colour is resolved from its setting, where a negative stored value means none
 * was chosen, and then pushed to the views. Choose runs the injected dialog, and its answer,
 * chosen or -1, is written straight back to the setting. Every choice is followed by Apply, so the
 * window and any fullscreen view show the stored value at once.
 */
#include "app/qt/colours.h"

#include <QPalette>

#include "app/qt/fullscreen.h"
#include "app/settings_options.h"
#include "view/qt/colour_value.h"
#include "view/qt/image_view.h"
#include "windows/qt/main_window.h"

namespace vexlor {

Colours::Colours(AppSettings& settings, MainWindow& window, Fullscreen& fullscreen)
    : settings_(settings),
      window_(window),
      fullscreen_(fullscreen),
      defaultBackground_(ColourValueOf(window.palette().color(QPalette::Window))),
      chooser_(ChooseColour) {}

std::uint32_t Colours::BackgroundColour() const {
  const int custom = settings_.window_custom_color;
  // A stored -1 gives the palette colour captured at construction; 0 or more is used as the colour
  // itself.
  return custom >= 0 ? std::uint32_t(custom) : defaultBackground_;
}

std::uint32_t Colours::FullscreenColour() const { return FullscreenColourOf(settings_); }

void Colours::Apply() {
  window_.View().SetBackgroundColour(BackgroundColour());
  if (fullscreen_.Active()) fullscreen_.SetColour(FullscreenColour());
}

int Colours::Choose(std::uint32_t current, std::uint32_t fallback) {
  CustomColourSlots customColours;
  // Every custom slot shows the fallback, and slot 0 shows the current colour, so the dialog
  // offers both.
  customColours.fill(fallback);
  customColours[0] = current;
  const int chosen = chooser_ ? chooser_(current, customColours, &window_) : -1;
  // A missing chooser counts as a cancel, and any negative answer is reduced to exactly -1.
  return chosen >= 0 ? chosen : -1;
}

void Colours::ChooseBackground() {
  settings_.window_custom_color = Choose(BackgroundColour(), defaultBackground_);
  Apply();
}

void Colours::ChooseFullscreen() {
  settings_.fullscreen_custom_color = Choose(FullscreenColour(), kDefaultFullscreenColour);
  Apply();
}

}  // namespace vexlor
