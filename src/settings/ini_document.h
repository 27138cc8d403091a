#pragma once
// The INI text of the settings file, as read: groups of "Key = Value" lines.
//
// The reader accepts more than the program writes: an optional UTF-8 byte-order mark (without
// it the bytes are UTF-8 when they are valid UTF-8, else Latin-1), CR, LF or CR LF line ends,
// leading spaces and tabs, ";" comments.
// Group and key names compare without regard to ASCII case; keys before the first header
// belong to no group and are never found.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vexlor {

struct IniEntry {
  std::string key;    // trailing spaces and tabs removed
  std::string value;  // leading spaces and tabs removed; trailing ones kept
};

struct IniGroup {
  std::string name;
  std::vector<IniEntry> entries;  // in file order, repeated keys included

  // The first entry with that key; null when there is none.
  const IniEntry* Find(std::string_view key) const;
};

class IniDocument {
 public:
  // Parses the bytes of a settings file; never fails.
  static IniDocument Parse(std::span<const std::uint8_t> bytes);

  // The first group with that name; null when the file has none. Reading a key of a missing
  // group gives that key's default.
  const IniGroup* FindGroup(std::string_view name) const;

 private:
  std::vector<IniGroup> groups_;
};

// Settings files larger than this are not the program's and are treated as unreadable.
constexpr std::size_t kMaxSettingsFileBytes = std::size_t(16) << 20;

// The parsed file; none when it cannot be read.
std::optional<IniDocument> ReadIniFile(const std::string& path);

}  // namespace vexlor
