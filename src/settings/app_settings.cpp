/*
 * Builds the settings table from helper constructors, each of which pairs one SettingType with the
 * matching member-pointer type, so an entry cannot be declared with the wrong kind of member. The
 * constructor walks that table to set every listed member to its default. The table is exposed as
 * a span, in file order, for both reading and writing.
 */
#include "settings/app_settings.h"

#include <array>

namespace vexlor {

namespace {

using T = SettingType;
using S = AppSettings;

// The last flag is set only for the two custom-colour entries, whose default is -1.
constexpr SettingSpec Number(std::string_view group, std::string_view key, int S::*member,
                             int default_value, bool only_when_not_negative = false) {
  return {group, key, T::Int, member, default_value, "", only_when_not_negative};
}

constexpr SettingSpec Flag(std::string_view group, std::string_view key, int S::*member,
                           int default_value) {
  return {group, key, T::Bool, member, default_value, "", false};
}

constexpr SettingSpec Text(std::string_view group, std::string_view key, std::string S::*member,
                           std::string_view default_value) {
  // Text and list entries take their default from text_default and leave number_default at 0.
  return {group, key, T::String, member, 0, default_value, false};
}

constexpr SettingSpec List(std::string_view group, std::string_view key,
                           std::vector<OpenWithAction> S::*member, std::string_view default_value) {
  return {group, key, T::Programs, member, 0, default_value, false};
}

// The defaults given here override the in-class initialisers of every member listed, because the
// constructor assigns them all.
constexpr std::array kTable = {
    Number("Window", "WindowX", &S::window_x, 0),
    Number("Window", "WindowY", &S::window_y, 0),
    Number("Window", "WindowW", &S::window_w, kDefaultWindowWidth),
    Number("Window", "WindowH", &S::window_h, kDefaultWindowHeight),
    Flag("Window", "WindowMax", &S::window_max, 0),
    Number("Window", "WindowMonitor", &S::window_monitor, 0),
    Number("Window", "MonitorW", &S::monitor_w, 0),
    Number("Window", "MonitorH", &S::monitor_h, 0),
    Flag("Window", "ShowStatusbar", &S::show_statusbar, 1),
    Number("Window", "CustomColor", &S::window_custom_color, -1, true),

    Number("Fullscreen", "SlideshowMS", &S::slideshow_ms, 3000),
    Number("Fullscreen", "CustomColor", &S::fullscreen_custom_color, -1, true),
    Flag("Fullscreen", "FillAllDisplays", &S::fill_all_displays, 1),

    Text("Paths", "LastPath", &S::last_path, ""),
    List("Paths", "Programs", &S::programs, kDefaultPrograms),

    Flag("Settings", "DisableUpdateCheck", &S::disable_update_check, 0),
    Flag("Settings", "DisableSmartShrink", &S::disable_smart_shrink, 0),
    Flag("Settings", "SingleInstance", &S::single_instance, 1),
    Flag("Settings", "LimitToWindowSize", &S::limit_to_window_size, 0),
    Flag("Settings", "InvertWheelScroll", &S::invert_wheel_scroll, 0),
    Flag("Settings", "InvertWheelZoom", &S::invert_wheel_zoom, 0),
    Flag("Settings", "EnableModifiedCheck", &S::enable_modified_check, 0),
    Flag("Settings", "CopyTextInQuotes", &S::copy_text_in_quotes, 0),
    Flag("Settings", "LoadWEBPViaDWEBP", &S::load_webp_via_dwebp, 1),
    Flag("Settings", "ColourManagement", &S::colour_management, 1),
};

}  // namespace

AppSettings::AppSettings() {
  for (const SettingSpec& spec : kTable) {
    // The variant's alternative follows the member's type, so Int and Bool entries both take the
    // int branch.
    if (auto number = std::get_if<int S::*>(&spec.member)) {
      this->** number = spec.number_default;
    } else if (auto text = std::get_if<std::string S::*>(&spec.member)) {
      this->** text = std::string(spec.text_default);
    } else if (auto list = std::get_if<std::vector<OpenWithAction> S::*>(&spec.member)) {
      // The list default is parsed from its file spelling: "GIMP | gimp" gives one action named
      // GIMP with the command gimp.
      this->** list = ParsePrograms(spec.text_default);
    }
  }
}

std::span<const SettingSpec> AppSettingsTable() { return kTable; }

bool FallBackToDefaultWindowSize(AppSettings& settings) {
  // Both sides are replaced even when only one is unusable: 800 by 0 becomes 640 by 480.
  if (settings.window_w > 0 && settings.window_h > 0) return false;
  settings.window_w = kDefaultWindowWidth;
  settings.window_h = kDefaultWindowHeight;
  settings.no_saved_placement = true;
  return true;
}

}  // namespace vexlor
