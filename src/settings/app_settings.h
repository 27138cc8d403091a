#pragma once
// Every value of the settings file, and the one table that says where each lives in the file,
// its type and its default. Reading and writing are both driven by that table.

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "settings/setting_values.h"

namespace vexlor {

struct AppSettings {
  // Every value at its default.
  AppSettings();

  // [Window]. The position is relative to the window's monitor, as the file keeps it; window
  // placement turns it into screen coordinates and back. Booleans hold 0 or 1.
  int window_x = 0;
  int window_y = 0;
  int window_w = 0;
  int window_h = 0;
  int window_max = 0;
  int window_monitor = 0;
  int monitor_w = 0;
  int monitor_h = 0;
  int show_statusbar = 0;
  int window_custom_color = 0;  // a colour value (red in the low byte), or -1 for none
  // [Fullscreen]
  int slideshow_ms = 0;
  int fullscreen_custom_color = 0;
  int fill_all_displays = 0;
  // [Paths]
  std::string last_path;
  std::vector<OpenWithAction> programs;  // the Open With actions, in order
  // [Settings]
  int disable_update_check = 0;
  int disable_smart_shrink = 0;
  int single_instance = 0;
  int limit_to_window_size = 0;
  int invert_wheel_scroll = 0;
  int invert_wheel_zoom = 0;
  int enable_modified_check = 0;
  int copy_text_in_quotes = 0;
  int load_webp_via_dwebp = 0;
  int colour_management = 0;  // shown images converted to the display's colours

  // Not in the file: set when the file holds no usable window placement (no file, no
  // [Window] group, or a size of 0 or less).
  bool no_saved_placement = false;
};

enum class SettingType { Int, Bool, String, Programs };

using SettingMember = std::variant<int AppSettings::*, std::string AppSettings::*,
                                   std::vector<OpenWithAction> AppSettings::*>;

struct SettingSpec {
  std::string_view group;
  std::string_view key;
  SettingType type;
  SettingMember member;           // int for Int and Bool, string for String, list for Programs
  int number_default;             // Int and Bool
  std::string_view text_default;  // String and Programs, as the file spells it
  bool written_only_when_not_negative;
};

// In file order: groups in the order they are written, keys in order within each group.
std::span<const SettingSpec> AppSettingsTable();

// The group the menu's shortcut overrides live in; always written last.
constexpr std::string_view kShortcutsGroup = "Shortcuts";

// The Open With list when the file has no Programs key.
#ifdef _WIN32
constexpr std::string_view kDefaultPrograms = "Paint | mspaint";
#else
constexpr std::string_view kDefaultPrograms = "GIMP | gimp";
#endif

constexpr int kDefaultWindowWidth = 640;
constexpr int kDefaultWindowHeight = 480;

// A saved window size of 0 or less cannot be used: the window then opens at 640 x 480 with no
// saved placement. True when the fallback was applied.
bool FallBackToDefaultWindowSize(AppSettings& settings);

}  // namespace vexlor
