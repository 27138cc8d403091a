/*
 * Checks reading, writing and saving the settings file. Values are parsed by the ParseSetting
 * functions, and INI text is read in any line ending and in UTF-8 or Latin-1. Reading goes from
 * IniDocument::Parse to a group lookup to the per-key readers that fill AppSettings, and
 * FormatSettingsFile turns AppSettings back into one exact text. SaveSettingsFile writes that text
 * to a new file beside the target and renames it over the target. The save tests check that every
 * failing save leaves the old file and its folder as they were, that links are followed to their
 * final target, and that new files left by a killed save are removed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>
#include <sys/file.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "settings/app_settings.h"
#include "settings/ini_document.h"
#include "settings/settings_file.h"
#include "settings/settings_writer.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

using testing::TempDir;

// Byte and text views of the same characters, with no conversion between them.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Parses text as a settings file and reads it into AppSettings, as a load would, without touching
// the disk.
AppSettings ReadText(std::string_view text) {
  const IniDocument document = IniDocument::Parse(Bytes(text));
  return ReadAppSettings(&document);
}

// Names come in directory order, which is unspecified, so callers comparing more than one name
// sort them first.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(SettingValues, ParseSettingBool) {
  struct Case {
    std::string text;
    int default_value;
    int expected;
  };
  // Surrounding blanks are trimmed, and only the listed words and 1 count as true, in any case.
  // Any other text, even "2" or "yes please", is false, while empty or blank text keeps the
  // default.
  const std::vector<Case> cases = {
      {"Yes", 0, 1},        {"ON", 0, 1},     {"en", 0, 1},      {"1", 0, 1},       {" y ", 0, 1},
      {"TRUE", 0, 1},       {"Enable", 0, 1}, {"enabled", 0, 1}, {"\tyes\t", 0, 1}, {"2", 1, 0},
      {"off", 1, 0},        {"nope", 1, 0},   {"0", 1, 0},       {"no", 1, 0},      {"false", 1, 0},
      {"yes please", 1, 0}, {"", 1, 1},       {"", 0, 0},        {"   ", 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseSettingBool(c.text, c.default_value), c.expected) << '"' << c.text << '"';
  }
}

TEST(SettingValues, ParseSettingInt) {
  struct Case {
    std::string text;
    int expected;
  };
  // Digits are read from the start and stop at the first other character, so "12px" is 12 and
  // "0x10" is 0. A sign must touch the digits, and values past the int range clamp to INT_MAX or
  // INT_MIN rather than wrap.
  const std::vector<Case> cases = {
      {"12px", 12},
      {"-5", -5},
      {"+7", 7},
      {"", 0},
      {"abc", 0},
      {"- 5", 0},
      {"0x10", 0},
      {"3000 ", 3000},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"99999999999999999999", INT_MAX},
      {"-99999999999999999999", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSettingInt(c.text), c.expected) << c.text;
}

TEST(SettingValues, ParsePrograms) {
  struct Case {
    std::string text;
    std::vector<OpenWithAction> expected;
  };
  // Fields are split on bars, trimmed and taken two at a time as name and command. A pair with an
  // empty part is dropped, as is an odd last field, so "Na|me | cmd | B | b" gives (Na, me) and
  // (cmd, B) and drops b.
  const std::vector<Case> cases = {
      {"Paint | mspaint", {{"Paint", "mspaint"}}},
      {"A | a.exe | B", {{"A", "a.exe"}}},
      {"", {}},
      {"A|a|B|b", {{"A", "a"}, {"B", "b"}}},
      {" | x | B | b", {{"B", "b"}}},
      {"A | | B | b", {{"B", "b"}}},
      {"Na|me | cmd | B | b", {{"Na", "me"}, {"cmd", "B"}}},  // a bar in a name shifts pairs
      {"  Edit it  |  /usr/bin/editor --new  ", {{"Edit it", "/usr/bin/editor --new"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePrograms(c.text), c.expected) << c.text;
}

TEST(SettingValues, FormatProgramsRoundTrips) {
  const std::vector<OpenWithAction> actions = {{"GIMP", "gimp"}, {"Krita", "krita --nosplash"}};
  // Pairs are joined with " | ", the form ParsePrograms reads back into the same list.
  EXPECT_EQ(FormatPrograms(actions), "GIMP | gimp | Krita | krita --nosplash");
  EXPECT_EQ(ParsePrograms(FormatPrograms(actions)), actions);
  EXPECT_EQ(FormatPrograms({}), "");
}

TEST(AppSettingsTable, GroupsAreContiguousAndKeysUnique) {
  std::vector<std::string> groups;
  std::set<std::string> keys;
  for (const SettingSpec& spec : AppSettingsTable()) {
    // A group name is pushed only when it differs from the last one, so a group split in two would
    // appear twice and fail the comparison below.
    if (groups.empty() || groups.back() != spec.group) groups.emplace_back(spec.group);
    EXPECT_TRUE(keys.insert(std::string(spec.group) + "/" + std::string(spec.key)).second)
        << spec.key;
  }
  EXPECT_EQ(groups, (std::vector<std::string>{"Window", "Fullscreen", "Paths", "Settings"}));
}

TEST(IniDocument, AcceptsEveryLineEndAndEncoding) {
  // CRLF, LF and CR endings, a missing final line end, mixed endings after a byte order mark, and
  // comments and blanks around names and values must all read the same. The files without the mark
  // hold a byte that is not valid UTF-8 and is read as Latin-1, while the one with the mark holds
  // the UTF-8 form, and all give the same value.
  const std::vector<std::string> files = {
      "[Paths]\r\nLastPath = caf\xE9\r\n[Settings]\r\nSingleInstance = 0\r\n",
      "[Paths]\nLastPath = caf\xE9\n[Settings]\nSingleInstance = 0",
      "[Paths]\rLastPath = caf\xE9\r[Settings]\rSingleInstance = 0\r",
      "\xEF\xBB\xBF[Paths]\r\nLastPath = caf\xC3\xA9\r\n[Settings]\nSingleInstance = 0\r",
      "  ; a note\n\t[Paths]\n \t LastPath=\t caf\xE9 \t\n\n[Settings]\n  SingleInstance\t=0\n",
  };
  for (const std::string& file : files) {
    const AppSettings s = ReadText(file);
    EXPECT_EQ(s.last_path, "caf\xC3\xA9") << file;
    EXPECT_EQ(s.single_instance, 0) << file;
  }
}

TEST(IniDocument, WithoutAByteOrderMarkValidUtf8IsUtf8AndAnythingElseLatin1) {
  struct Case {
    std::string value;     // the bytes of the file
    std::string expected;  // as UTF-8
  };
  // Encoding is chosen once for the whole file, so one bad sequence makes every byte Latin-1, each
  // byte above 127 becoming two UTF-8 bytes.
  const Case cases[] = {
      {"\xC3\x9C ber", "\xC3\x9C ber"},  // "Über" written as UTF-8
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xDC ber", "\xC3\x9C ber"},                              // "Über" written as Latin-1
      {"\xC3\x9C \xFF", "\xC3\x83\xC2\x9C \xC3\xBF"},            // one byte spoils the whole file
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                          // overlong
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},              // a surrogate
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},  // above U+10FFFF
      {"\xC3", "\xC3\x83"},                                      // cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadText("[Paths]\nLastPath = " + c.value + "\n").last_path, c.expected) << c.value;
  }
}

TEST(IniDocument, NamesIgnoreCaseAndTheFirstOccurrenceWins) {
  // The first of two duplicate keys is used whatever their case, so WindowX reads 5, not 6.
  const AppSettings s = ReadText(
      "WindowX = 99\n"  // before any header: never found
      "[window]\nwindowx = 5\nWINDOWX = 6\nwindowy=7\n"
      "[Fullscreen]\nWindowW = 900\nslideshowms = 1500\n"
      "[WINDOW]\nWindowH = 700\n");  // a second header of the group is not read
  EXPECT_EQ(s.window_x, 5);
  EXPECT_EQ(s.window_y, 7);
  EXPECT_EQ(s.window_w, 640);  // only looked up in its own group
  EXPECT_EQ(s.window_h, 480);
  EXPECT_EQ(s.slideshow_ms, 1500);
  // The Window group exists and its size is usable, so the saved placement is kept.
  EXPECT_FALSE(s.no_saved_placement);
}

TEST(IniDocument, GroupKeepsEveryLineInFileOrder) {
  // A group keeps every line: an empty key, a key repeated in other case, and a key with no '=',
  // whose value is empty.
  const IniDocument document = IniDocument::Parse(
      Bytes("[Shortcuts]\nOpen = Ctrl+S\n= x\nSave = Ctrl+S\nopen = None\nLoneKey\n[Other]\n"));
  const IniGroup* group = document.FindGroup("shortcuts");
  ASSERT_NE(group, nullptr);
  std::vector<std::string> lines;
  for (const IniEntry& entry : group->entries) lines.push_back(entry.key + "=" + entry.value);
  EXPECT_EQ(lines, (std::vector<std::string>{"Open=Ctrl+S", "=x", "Save=Ctrl+S", "open=None",
                                             "LoneKey="}));
  // FindGroup ignores case and returns null for an absent group.
  EXPECT_EQ(document.FindGroup("Missing"), nullptr);
  EXPECT_NE(document.FindGroup("OTHER"), nullptr);
}

TEST(IniDocument, BrokenTextNeverFails) {
  // Each of these must parse without failing. The NUL entry is split into two literals so the 5 is
  // not taken into the escape as an octal digit. Its explicit length of 20 keeps the NUL and the
  // "5\n" after it in the string.
  const std::vector<std::string> files = {
      "[",
      "[]",
      "[Window",
      "[Window\nWindowX=3",
      "=",
      "\r\r\n\n\r",
      "\xEF\xBB",
      "\xEF\xBB\xBF",
      std::string("[Window]\nWindowX=\0"
                  "5\n",
                  20),
      "[Window]]\nWindowX=4",
  };
  for (const std::string& file : files) {
    const AppSettings s = ReadText(file);
    // Any value passes here; the check only needs the read to finish.
    EXPECT_GE(s.window_w, 0) << file;
  }
  EXPECT_EQ(ReadText("[Window\nWindowX=3").window_x, 3);  // the name runs to the line's end
  // The name ends at the first closing bracket, so the group is still Window.
  EXPECT_EQ(ReadText("[Window]]\nWindowX=4").window_x, 4);
}

TEST(SettingsReader, EmptyValues) {
  // Empty booleans keep their defaults and empty integers read 0, unlike missing keys, which keep
  // theirs. ProgramS matches Programs regardless of case, and its empty value gives no programs
  // rather than the default list.
  const AppSettings s = ReadText(
      "[Window]\nWindowW =\nWindowH = 300\nShowStatusbar = \nCustomColor=\n"
      "[Paths]\nProgramS =\nLastPath =   \n[Settings]\nSingleInstance=\n");
  EXPECT_EQ(s.show_statusbar, 1);  // an empty boolean keeps its default
  EXPECT_EQ(s.single_instance, 1);
  EXPECT_EQ(s.window_w, 0);  // an empty integer reads 0
  EXPECT_EQ(s.window_custom_color, 0);
  EXPECT_TRUE(s.programs.empty());  // an empty list stays empty
  EXPECT_EQ(s.last_path, "");
}

TEST(SettingsReader, ValuesAsWritten) {
  // Covers integer prefixes, each true spelling, trailing blanks trimmed from LastPath, an odd
  // last program field, and 2 read as false.
  const AppSettings s = ReadText(
      "[Window]\nWindowX=-20\nWindowY=12px\nWindowW=800\nWindowH=600\nWindowMax=Yes\n"
      "WindowMonitor=1\nMonitorW=1920\nMonitorH=1080\nShowStatusbar=off\nCustomColor=255\n"
      "[Fullscreen]\nSlideshowMS=500\nCustomColor=16777215\nFillAllDisplays=no\n"
      "[Paths]\nLastPath=/home/u/Pictures/ \t\nPrograms=A | a.exe | B\n"
      "[Settings]\nDisableUpdateCheck=1\nDisableSmartShrink=true\nSingleInstance=nope\n"
      "LimitToWindowSize=y\nInvertWheelScroll=en\nInvertWheelZoom=enabled\n"
      "EnableModifiedCheck=ON\nCopyTextInQuotes=1\nLoadWEBPViaDWEBP=2\nColourManagement=off\n");
  EXPECT_EQ(s.window_x, -20);
  EXPECT_EQ(s.window_y, 12);
  EXPECT_EQ(s.window_w, 800);
  EXPECT_EQ(s.window_h, 600);
  EXPECT_EQ(s.window_max, 1);
  EXPECT_EQ(s.window_monitor, 1);
  EXPECT_EQ(s.monitor_w, 1920);
  EXPECT_EQ(s.monitor_h, 1080);
  EXPECT_EQ(s.show_statusbar, 0);
  EXPECT_EQ(s.window_custom_color, 255);
  EXPECT_EQ(s.slideshow_ms, 500);
  // 16777215 in the file is 0xFFFFFF.
  EXPECT_EQ(s.fullscreen_custom_color, 0xFFFFFF);
  EXPECT_EQ(s.fill_all_displays, 0);
  EXPECT_EQ(s.last_path, "/home/u/Pictures/");
  EXPECT_EQ(s.programs, (std::vector<OpenWithAction>{{"A", "a.exe"}}));
  EXPECT_EQ(s.disable_update_check, 1);
  EXPECT_EQ(s.disable_smart_shrink, 1);
  EXPECT_EQ(s.single_instance, 0);
  EXPECT_EQ(s.limit_to_window_size, 1);
  EXPECT_EQ(s.invert_wheel_scroll, 1);
  EXPECT_EQ(s.invert_wheel_zoom, 1);
  EXPECT_EQ(s.enable_modified_check, 1);
  EXPECT_EQ(s.copy_text_in_quotes, 1);
  EXPECT_EQ(s.load_webp_via_dwebp, 0);
  EXPECT_EQ(s.colour_management, 0);
  EXPECT_FALSE(s.no_saved_placement);
}

TEST(SettingsReader, KeyReaders) {
  // The readers accept a null group and return the default then. A key that is present with
  // non-numeric text reads 0 instead of the default.
  const IniDocument document =
      IniDocument::Parse(Bytes("[G]\nFlag = \nNumber = x1\nName = a b \t\n"));
  const IniGroup* group = document.FindGroup("g");
  EXPECT_EQ(ReadSettingBool(group, "Flag", 1), 1);
  EXPECT_EQ(ReadSettingBool(group, "Missing", 1), 1);
  EXPECT_EQ(ReadSettingBool(nullptr, "Flag", 0), 0);
  EXPECT_EQ(ReadSettingInt(group, "Number", 7), 0);
  EXPECT_EQ(ReadSettingInt(group, "Missing", 7), 7);
  EXPECT_EQ(ReadSettingInt(nullptr, "Number", 7), 7);
  // Lookup ignores case, and the value is trimmed.
  EXPECT_EQ(ReadSettingString(group, "name", "d"), "a b");
  EXPECT_EQ(ReadSettingString(group, "Missing", "d"), "d");
}

TEST(SettingsLoad, NoFileGivesTheDefaultWindow) {
  TempDir dir;
  // A missing file gives the defaults: a 640 x 480 window with no saved placement and the default
  // program list.
  const AppSettings s = LoadSettingsFile(dir.File("vexlor.ini"));
  EXPECT_EQ(s.window_w, 640);
  EXPECT_EQ(s.window_h, 480);
  EXPECT_TRUE(s.no_saved_placement);
  EXPECT_EQ(s.single_instance, 1);
  EXPECT_EQ(s.show_statusbar, 1);
  EXPECT_EQ(s.programs, ParsePrograms(kDefaultPrograms));
}

TEST(SettingsLoad, UnusableSizeFallsBackTo640By480) {
  struct Case {
    std::string file;
    bool fallback;
  };
  // An empty or non-numeric width reads 0, and a height of -1 is negative; either makes the size
  // unusable, so it falls back to 640 x 480. A file with no Window group keeps the default size
  // but still has no saved placement.
  const std::vector<Case> cases = {
      {"[Window]\nWindowW=\nWindowH=300\nWindowX=10\n", true},
      {"[Window]\nWindowW=800\nWindowH=-1\n", true},
      {"[Window]\nWindowW=wide\nWindowH=300\n", true},
      {"[Window]\nWindowW=800\nWindowH=300\n", false},
      {"[Window]\nWindowX=10\n", false},  // the defaults are a usable size
      {"[Paths]\nLastPath=/x\n", false},  // no window group: defaults, but no placement
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.Write("vexlor.ini", Bytes(c.file));
    const AppSettings s = LoadSettingsFile(path);
    if (c.fallback) {
      EXPECT_EQ(s.window_w, 640) << c.file;
      EXPECT_EQ(s.window_h, 480) << c.file;
    }
    // Placement is missing whenever the size fell back or there was no Window group to read it
    // from.
    EXPECT_EQ(s.no_saved_placement, c.fallback || c.file.find("[Window]") == std::string::npos)
        << c.file;
  }
}

TEST(SettingsLoad, FallbackRule) {
  AppSettings s;
  s.window_w = 0;
  s.window_h = 300;
  // Only the width is unusable, yet both sides are reset and placement is dropped, and the
  // function reports that it did so.
  EXPECT_TRUE(FallBackToDefaultWindowSize(s));
  EXPECT_EQ(s.window_w, 640);
  EXPECT_EQ(s.window_h, 480);
  EXPECT_TRUE(s.no_saved_placement);
  AppSettings usable;
  usable.window_w = 1;
  usable.window_h = 1;
  // 1 x 1 counts as usable, so nothing changes and false is returned.
  EXPECT_FALSE(FallBackToDefaultWindowSize(usable));
  EXPECT_EQ(usable.window_w, 1);
  EXPECT_FALSE(usable.no_saved_placement);
}

std::string ExpectedDefaultFile() {
  // The exact default file: the byte order mark and a line end, one comment line, CRLF line ends
  // throughout, and a blank line between groups. It has no CustomColor lines for colours not
  // chosen and no Shortcuts group.
  return std::string("\xEF\xBB\xBF\r\n") +
         "; Vexlor 1.8\r\n"
         "[Window]\r\n"
         "WindowX = 0\r\n"
         "WindowY = 0\r\n"
         "WindowW = 640\r\n"
         "WindowH = 480\r\n"
         "WindowMax = 0\r\n"
         "WindowMonitor = 0\r\n"
         "MonitorW = 0\r\n"
         "MonitorH = 0\r\n"
         "ShowStatusbar = 1\r\n"
         "\r\n"
         "[Fullscreen]\r\n"
         "SlideshowMS = 3000\r\n"
         "FillAllDisplays = 1\r\n"
         "\r\n"
         "[Paths]\r\n"
         "LastPath = \r\n"
         "Programs = " +
         std::string(kDefaultPrograms) +
         "\r\n"
         "\r\n"
         "[Settings]\r\n"
         "DisableUpdateCheck = 0\r\n"
         "DisableSmartShrink = 0\r\n"
         "SingleInstance = 1\r\n"
         "LimitToWindowSize = 0\r\n"
         "InvertWheelScroll = 0\r\n"
         "InvertWheelZoom = 0\r\n"
         "EnableModifiedCheck = 0\r\n"
         "CopyTextInQuotes = 0\r\n"
         "LoadWEBPViaDWEBP = 1\r\n"
         "ColourManagement = 1\r\n";
}

TEST(SettingsWriter, DefaultsGiveTheExactFile) {
  // Defaults with no shortcuts give that text byte for byte.
  EXPECT_EQ(Text(FormatSettingsFile(AppSettings(), {})), ExpectedDefaultFile());
}

TEST(SettingsWriter, ShortcutsComeLastAndColoursOnlyWhenChosen) {
  AppSettings s;
  s.window_custom_color = 0;
  // 0x8040FF is written in decimal as 8405247, that is 128 x 65536 + 64 x 256 + 255. A window
  // colour of 0 also counts as chosen and is written.
  s.fullscreen_custom_color = 0x8040FF;
  s.window_max = 5;  // any true value is written as 1
  s.programs.clear();
  const std::vector<SettingLine> shortcuts = {{"Open", "Ctrl+O"}, {"SaveAs2", "None"}};
  const std::string text = Text(FormatSettingsFile(s, shortcuts));
  EXPECT_NE(text.find("WindowMax = 1\r\nWindowMonitor"), std::string::npos);
  EXPECT_NE(text.find("ShowStatusbar = 1\r\nCustomColor = 0\r\n\r\n[Fullscreen]\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("SlideshowMS = 3000\r\nCustomColor = 8405247\r\nFillAllDisplays = 1\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("Programs = \r\n"), std::string::npos);
  // Shortcuts come after the Settings group and a blank line, under their own header, in the given
  // order.
  EXPECT_TRUE(text.ends_with(
      "ColourManagement = 1\r\n\r\n[Shortcuts]\r\nOpen = Ctrl+O\r\nSaveAs2 = None\r\n"));

  // An empty list stays empty after the next read; the chosen colours come back.
  const AppSettings back = ReadText(text);
  // An empty Programs line reads back as no programs, not as the default list.
  EXPECT_TRUE(back.programs.empty());
  EXPECT_EQ(back.window_custom_color, 0);
  EXPECT_EQ(back.fullscreen_custom_color, 0x8040FF);
}

TEST(SettingsWriter, ValueWithALineBreakCannotAddKeys) {
  AppSettings s;
  // A value with a line break is written empty rather than split over lines, so it cannot start a
  // header or a key. A shortcut whose key has a break is left out entirely, while one whose value
  // has a break keeps its key with an empty value.
  s.last_path = "/x\r\n[Settings]\r\nSingleInstance = 0\r\n";
  const std::vector<SettingLine> shortcuts = {{"Bad\nKey", "x"}, {"Next", "Right\r\nOpen"}};
  const std::string text = Text(FormatSettingsFile(s, shortcuts));
  EXPECT_NE(text.find("LastPath = \r\n"), std::string::npos);
  EXPECT_NE(text.find("[Shortcuts]\r\nNext = \r\n"), std::string::npos);
  EXPECT_EQ(text.find("Bad"), std::string::npos);
  // The injected SingleInstance = 0 never reaches the reader, so the default of 1 stands.
  EXPECT_EQ(ReadText(text).single_instance, 1);
}

TEST(SettingsWriter, ShortcutsGroupWithNothingWritableGetsNoHeader) {
  // A shortcut with an empty key is not written, and with nothing left no header is written
  // either, leaving the default file.
  const std::vector<SettingLine> shortcuts = {{"", "Ctrl+O"}};
  EXPECT_EQ(Text(FormatSettingsFile(AppSettings(), shortcuts)), ExpectedDefaultFile());
}

TEST(SettingsWriter, RoundTripKeepsEveryValue) {
  AppSettings s;
  s.window_x = -1280;
  s.window_y = 33;
  s.window_w = 1024;
  s.window_h = 768;
  s.window_max = 1;
  s.window_monitor = 2;
  s.monitor_w = 2560;
  s.monitor_h = 1440;
  s.show_statusbar = 0;
  s.window_custom_color = 0x102030;
  s.slideshow_ms = 750;
  s.fill_all_displays = 0;
  s.last_path = "/home/u/Bilder/caf\xC3\xA9/";
  s.programs = {{"GIMP", "gimp"}, {"Krita", "krita"}};
  s.single_instance = 0;
  s.load_webp_via_dwebp = 0;
  s.copy_text_in_quotes = 1;
  const AppSettings back = ReadText(Text(FormatSettingsFile(s, {})));
  // Format, read and format again give the same text, so every written value reads back as
  // written; the fullscreen colour that was never chosen stays -1.
  EXPECT_EQ(Text(FormatSettingsFile(back, {})), Text(FormatSettingsFile(s, {})));
  EXPECT_EQ(back.last_path, s.last_path);
  EXPECT_EQ(back.programs, s.programs);
  EXPECT_EQ(back.window_x, -1280);
  EXPECT_EQ(back.fullscreen_custom_color, -1);
}

TEST(SettingsSave, UserCommentsAndUnknownKeysAreDropped) {
  TempDir dir;
  // A save writes only what AppSettings holds, so notes, unknown keys and groups, and a
  // CustomColor of -1 are all gone.
  const std::string path =
      dir.Write("vexlor.ini", Bytes("; my own notes\n[Window]\nWindowW=800\nWindowH=600\nMine=1\n"
                                    "CustomColor=-1\n[Extra]\nKey=Value\n"));
  ASSERT_TRUE(SaveSettingsFile(path, LoadSettingsFile(path), {}));
  const std::string text = Text(testing::ReadBytes(path));
  EXPECT_EQ(text.find("my own notes"), std::string::npos);
  EXPECT_EQ(text.find("Mine"), std::string::npos);
  EXPECT_EQ(text.find("Extra"), std::string::npos);
  EXPECT_EQ(text.find("CustomColor"), std::string::npos);
  EXPECT_NE(text.find("WindowW = 800\r\n"), std::string::npos);
  EXPECT_EQ(text.find(';'), text.rfind(';'));  // only the program's own comment line
  // The save leaves no new file beside the settings file.
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"vexlor.ini"});
}

TEST(SettingsSave, CreatesThePerUserFolderAndReadsBack) {
  TempDir dir;
  SettingsEnvironment environment;
  // The per-user configuration folder is placed inside the temporary folder, which lets the test
  // see what gets created.
  environment.xdg_config_home = dir.File("config");
  environment.program_folder = dir.path();
  environment.style = PathStyle::Posix;
  SettingsLocation location;
  ASSERT_TRUE(InitSettingsLocation(location, {}, environment));

  const AppSettings missing = LoadSettings(location);
  EXPECT_TRUE(missing.no_saved_placement);
  EXPECT_FALSE(IsExistingFolder(dir.File("config")));  // reading creates nothing

  AppSettings s;
  s.slideshow_ms = 1234;
  // Saving creates config/Vexlor and the file in it, and the next load reads back both the value
  // and a saved placement.
  ASSERT_TRUE(SaveSettings(location, s, {}));
  EXPECT_TRUE(IsExistingFile(dir.File("config/Vexlor/vexlor.ini")));
  EXPECT_EQ(LoadSettings(location).slideshow_ms, 1234);
  EXPECT_FALSE(LoadSettings(location).no_saved_placement);
}

// Makes a file unchangeable for the rest of the scope, where the file system and privileges
// allow it; even root cannot replace such a file.
class ImmutableFile {
 public:
  // The flag is set at construction and cleared at destruction only if setting it worked, so a
  // failed set leaves the file untouched.
  explicit ImmutableFile(const std::string& path) : path_(path) { set_ = SetFlag(true); }
  ~ImmutableFile() {
    if (set_) SetFlag(false);
  }
  bool set() const { return set_; }

 private:
  bool SetFlag(bool on) {
#ifdef __linux__
    // Reads and writes the inode flags through the Linux file-flags ioctls, returning false on any
    // failure. On other systems nothing is tried and the tests that need the flag skip.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      // Only the immutable bit changes; the other flags are written back as they were read.
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
#else
    (void)on;
    return false;
#endif
  }

  std::string path_;
  bool set_ = false;
};

TEST(SettingsSave, ReadOnlyFolderKeepsTheOldFile) {
  // Root can create files in a folder without write permission, so the test would show nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  TempDir dir;
  const std::string old_text = "[Window]\nWindowW=800\n";
  const std::string path = dir.Write("vexlor.ini", Bytes(old_text));
  // Without write permission on the folder, no new file can be made beside the old one.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  // Permission is given back right after the save so that the temporary folder can be removed
  // later.
  const bool saved = SaveSettingsFile(path, AppSettings(), {});
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_FALSE(saved);
  EXPECT_EQ(Text(testing::ReadBytes(path)), old_text);
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"vexlor.ini"});
}

TEST(SettingsSave, FailedRenameKeepsTheOldFile) {
  TempDir dir;
  const std::string old_text = "[Window]\nWindowW=800\n";
  const std::string path = dir.Write("vexlor.ini", Bytes(old_text));
  ImmutableFile guard(path);
  // Skipped where the flag cannot be set, such as without privilege or on other systems.
  if (!guard.set()) GTEST_SKIP() << "the file system cannot make a file immutable here";
  // The new file can be written but cannot be renamed over an immutable file. The save fails, the
  // old text stays, and the new file is gone afterwards.
  EXPECT_FALSE(SaveSettingsFile(path, AppSettings(), {}));
  EXPECT_EQ(Text(testing::ReadBytes(path)), old_text);
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"vexlor.ini"});
}

TEST(SettingsSave, FolderInTheWayIsLeftAlone) {
  TempDir dir;
  // A folder stands where the file should be, and the save must fail without touching the folder
  // or what it holds.
  ASSERT_EQ(::mkdir(dir.File("vexlor.ini").c_str(), 0755), 0);
  dir.Write("vexlor.ini/inside", Bytes("kept"));
  EXPECT_FALSE(SaveSettingsFile(dir.File("vexlor.ini"), AppSettings(), {}));
  EXPECT_EQ(Text(testing::ReadBytes(dir.File("vexlor.ini/inside"))), "kept");
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"vexlor.ini"});
}

// Settings files kept as links by dotfile managers: the link stays, its final target gets the
// new text.
TEST(SettingsSave, ALinkedFileKeepsItsLinkAndItsTargetIsReplaced) {
  TempDir dir;
  for (const char* folder : {"config", "dotfiles", "links"}) {
    ASSERT_EQ(::mkdir(dir.File(folder).c_str(), 0755), 0);
  }
  // Mode 0640 on the final target must survive the replacement.
  const std::string target = dir.Write("dotfiles/vexlor.ini", Bytes("[Window]\nWindowW=800\n"));
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  // config/vexlor.ini -> links/middle (absolute) -> ../dotfiles/vexlor.ini (relative)
  const std::string middle = dir.File("links/middle");
  // The relative target is resolved from the links folder and reaches dotfiles/vexlor.ini.
  ASSERT_EQ(::symlink("../dotfiles/vexlor.ini", middle.c_str()), 0);
  const std::string link = dir.File("config/vexlor.ini");
  ASSERT_EQ(::symlink(middle.c_str(), link.c_str()), 0);

  AppSettings s = LoadSettingsFile(link);
  EXPECT_EQ(s.window_w, 800);
  s.slideshow_ms = 1234;
  // Both links stay as they were; only the final target gets the new text, keeps its mode, and
  // leaves no new file in either folder.
  ASSERT_TRUE(SaveSettingsFile(link, s, {}));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::read_symlink(link), middle);
  EXPECT_EQ(std::filesystem::read_symlink(middle), "../dotfiles/vexlor.ini");
  EXPECT_EQ(testing::ReadBytes(target), FormatSettingsFile(s, {}));
  struct stat info {};
  ASSERT_EQ(::lstat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(LoadSettingsFile(link).slideshow_ms, 1234);
  EXPECT_EQ(FolderNames(dir.File("config")), std::vector<std::string>{"vexlor.ini"});
  EXPECT_EQ(FolderNames(dir.File("dotfiles")), std::vector<std::string>{"vexlor.ini"});

  // A link whose target does not exist yet gets it made; a loop of links is not written.
  const std::string fresh = dir.File("config/fresh.ini");
  // The target of this link does not exist yet, so the save creates it through the link.
  ASSERT_EQ(::symlink("../dotfiles/fresh.ini", fresh.c_str()), 0);
  ASSERT_TRUE(SaveSettingsFile(fresh, s, {}));
  EXPECT_TRUE(std::filesystem::is_symlink(fresh));
  EXPECT_EQ(testing::ReadBytes(dir.File("dotfiles/fresh.ini")), FormatSettingsFile(s, {}));
  const std::string loop = dir.File("config/loop.ini");
  // A link to itself never resolves, so the save fails and the link is left as it is.
  ASSERT_EQ(::symlink("loop.ini", loop.c_str()), 0);
  EXPECT_FALSE(SaveSettingsFile(loop, s, {}));
  EXPECT_TRUE(std::filesystem::is_symlink(loop));
}

// A save killed before its rename leaves its new file "vexlor.ini.XXXXXX"; the next save removes
// such files, and nothing else.
TEST(SettingsSave, NewFilesOfAKilledSaveAreRemovedAtTheNextSave) {
  TempDir dir;
  const std::string path = dir.Write("vexlor.ini", Bytes("[Window]\nWindowW=800\n"));
  // Files changed recently may still be in the middle of being written by another instance and are
  // skipped, so the leftovers are dated an hour back.
  const auto an_hour_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  const auto plant = [&](const std::string& name, bool old) {
    // Every planted file begins like a written settings file.
    const std::string file = dir.Write(name, Bytes("\xEF\xBB\xBF\r\n; Vexlor 1.8\r\n"));
    if (old) std::filesystem::last_write_time(file, an_hour_ago);
    return file;
  };
  plant("vexlor.ini.a1B2c3", true);   // left by a killed save
  plant("vexlor.ini.Zz9y8X", true);   // and another
  plant("vexlor.ini.Q9x7Z0", false);  // being written by another instance right now
  const std::string locked = plant("vexlor.ini.L0ck3d", true);  // held by a slow writer
  plant("vexlor.ini.bak", true);
  plant("vexlor.ini.backup", true);  // named by a person
  // A seven-character suffix, a suffix with a dash and another base name do not match the new-file
  // names, so they stay.
  plant("vexlor.ini.a1B2c3d", true);
  plant("vexlor.ini.a1-2c3", true);
  plant("other.ini.a1B2c3", true);
  // A link and a folder with a matching name, the folder dated an hour back, are not removed
  // either.
  ASSERT_EQ(::symlink(path.c_str(), dir.File("vexlor.ini.S1mL1k").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.File("vexlor.ini.D1r3ct").c_str(), 0755), 0);
  std::filesystem::last_write_time(dir.File("vexlor.ini.D1r3ct"), an_hour_ago);

  // An exclusive flock on this old leftover stands for a writer still at work, and the save must
  // not remove it.
  const int holder = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  const bool saved = SaveSettingsFile(path, AppSettings(), {});
  ::close(holder);
  // The descriptor is closed, releasing the lock, before the result is asserted, so an early
  // return cannot leak it.
  ASSERT_TRUE(saved);

  std::vector<std::string> names = FolderNames(dir.path());
  std::sort(names.begin(), names.end());
  // Of all the planted names, only the two old, unlocked, regular files a1B2c3 and Zz9y8X are
  // gone.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "other.ini.a1B2c3", "vexlor.ini", "vexlor.ini.D1r3ct", "vexlor.ini.L0ck3d",
                       "vexlor.ini.Q9x7Z0", "vexlor.ini.S1mL1k", "vexlor.ini.a1-2c3",
                       "vexlor.ini.a1B2c3d", "vexlor.ini.backup", "vexlor.ini.bak"}));
  // The save itself still wrote the default file.
  EXPECT_EQ(testing::ReadBytes(path), FormatSettingsFile(AppSettings(), {}));
}

TEST(SettingsSave, MissingFolderFailsSilently) {
  TempDir dir;
  // Unlike the per-user folder, a missing folder for a path given directly is not created.
  EXPECT_FALSE(SaveSettingsFile(dir.File("no/such/vexlor.ini"), AppSettings(), {}));
  EXPECT_FALSE(IsExistingFolder(dir.File("no")));
}

}  // namespace
}  // namespace vexlor
