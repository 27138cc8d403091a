#include "settings/settings_writer.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <optional>
#include <string_view>

#include "platform/file_io.h"
#include "text/version.h"

namespace vexlor {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// A key must be a name on one line; a value that would break its line is written empty.
bool IsWritable(const SettingLine& line) { return !line.key.empty() && !HasLineBreak(line.key); }

// The value of one key as the file spells it; none when the key is left out.
std::optional<std::string> FormatValue(const SettingSpec& spec, const AppSettings& settings) {
  switch (spec.type) {
    case SettingType::Int: {
      const int value = settings.*std::get<int AppSettings::*>(spec.member);
      if (spec.written_only_when_not_negative && value < 0) return std::nullopt;
      return std::to_string(value);
    }
    case SettingType::Bool:
      return settings.*std::get<int AppSettings::*>(spec.member) != 0 ? "1" : "0";
    case SettingType::String: return settings.*std::get<std::string AppSettings::*>(spec.member);
    case SettingType::Programs:
      return FormatPrograms(settings.*
                            std::get<std::vector<OpenWithAction> AppSettings::*>(spec.member));
  }
  return std::nullopt;
}

class IniWriter {
 public:
  IniWriter() {
    text_ = "\xEF\xBB\xBF";
    text_ += kLineEnd;
    text_ += std::string("; ") + kNameAndVersion;
    text_ += kLineEnd;
  }

  void WriteGroup(std::string_view name, std::span<const SettingLine> lines) {
    if (std::none_of(lines.begin(), lines.end(), IsWritable)) return;
    if (wrote_group_) text_ += kLineEnd;
    wrote_group_ = true;
    text_ += "[";
    text_ += name;
    text_ += "]";
    text_ += kLineEnd;
    for (const SettingLine& line : lines) {
      if (!IsWritable(line)) continue;
      text_ += line.key;
      text_ += " = ";
      if (!HasLineBreak(line.value)) text_ += line.value;
      text_ += kLineEnd;
    }
  }

  std::vector<std::uint8_t> Bytes() const { return {text_.begin(), text_.end()}; }

 private:
  std::string text_;
  bool wrote_group_ = false;
};

}  // namespace

std::vector<std::uint8_t> FormatSettingsFile(const AppSettings& settings,
                                             std::span<const SettingLine> shortcuts) {
  IniWriter writer;
  const std::span<const SettingSpec> table = AppSettingsTable();
  for (std::size_t start = 0; start < table.size();) {
    const std::string_view group = table[start].group;
    std::vector<SettingLine> lines;
    std::size_t end = start;
    for (; end < table.size() && table[end].group == group; ++end) {
      if (auto value = FormatValue(table[end], settings)) {
        lines.push_back({std::string(table[end].key), std::move(*value)});
      }
    }
    writer.WriteGroup(group, lines);
    start = end;
  }
  writer.WriteGroup(kShortcutsGroup, shortcuts);
  return writer.Bytes();
}

bool SaveSettingsFile(const std::string& path, const AppSettings& settings,
                      std::span<const SettingLine> shortcuts) {
  // A save needs milliseconds; a new file older than this was left by one that was killed.
  constexpr std::chrono::seconds kStaleAfter(60);
  try {
    // A settings file kept as a link (dotfile managers do that) stays a link: its target is
    // replaced instead (WriteFileAtomically), and the new files of a killed save lie beside it.
    const std::optional<std::string> target = FinalLinkTarget(path);
    if (!target) return false;
    RemoveStaleAtomicWriteFiles(path, kStaleAfter);
    if (*target != path) RemoveStaleAtomicWriteFiles(*target, kStaleAfter);
    return WriteFileAtomically(path, FormatSettingsFile(settings, shortcuts));
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool SaveSettings(const SettingsLocation& location, const AppSettings& settings,
                  std::span<const SettingLine> shortcuts) {
  return SaveSettingsFile(SettingsFilePath(location, true), settings, shortcuts);
}

}  // namespace vexlor
