/*
 * Reads the settings file in three stages: ReadIniFile bounds the size and reads the bytes,
 * DecodeText turns them into UTF-8, and Parse splits the lines into groups of key-value entries.
 * Lookups compare ASCII case-insensitively and return the first match, so a repeated group or key
 * is kept but never found.
 */
#include "settings/ini_document.h"

#include <new>

#include "platform/file_io.h"
#include "text/ascii.h"

namespace vexlor {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Each byte is taken as the code point of the same value; 0xE9, for example, becomes 0xC3 0xA9.
std::string Latin1ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text.push_back(c);
    } else {
      text.push_back(char(0xC0 | (byte >> 6)));
      text.push_back(char(0x80 | (byte & 0x3F)));
    }
  }
  return text;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    // Narrowing the second byte's range rejects overlong forms after E0 and F0, surrogates after
    // ED, and code points above U+10FFFF after F4.
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      // C0 and C1 could only start overlong forms, and F5 and above lie beyond U+10FFFF; stray
      // continuation bytes also end up here.
      return false;
    }
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

// Without a byte-order mark a file is UTF-8 when it is valid UTF-8 (as files edited by hand on
// this system are), else Latin-1.
std::string DecodeText(std::span<const std::uint8_t> bytes) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (raw.starts_with(kUtf8Bom)) return std::string(raw.substr(kUtf8Bom.size()));
  if (IsValidUtf8(raw)) return std::string(raw);
  return Latin1ToUtf8(raw);
}

// Calls `visit` with each line of `text`; lines end in CR, LF or CR LF.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      visit(text.substr(start));
      return;
    }
    visit(text.substr(start, end - start));
    start = end + 1;
    // CR LF counts as one line end, so "a\r\nb" gives two lines, while "a\r\rb" gives three with
    // an empty middle one.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

IniEntry ParseEntry(std::string_view line) {
  const std::size_t equals = line.find('=');
  // A line without '=' becomes a key with an empty value.
  if (equals == std::string_view::npos) return {std::string(TrimTrailing(line)), ""};
  return {std::string(TrimTrailing(line.substr(0, equals))),
          std::string(TrimLeading(line.substr(equals + 1)))};
}

}  // namespace

const IniEntry* IniGroup::Find(std::string_view key) const {
  for (const IniEntry& entry : entries) {
    if (EqualsIgnoringAsciiCase(entry.key, key)) return &entry;
  }
  return nullptr;
}

IniDocument IniDocument::Parse(std::span<const std::uint8_t> bytes) {
  IniDocument document;
  const std::string text = DecodeText(bytes);
  IniGroup* group = nullptr;  // keys before the first header are dropped
  ForEachLine(text, [&](std::string_view raw_line) {
    const std::string_view line = TrimLeading(raw_line);
    // Only the start of the line is trimmed, so ';' begins a comment only at the front of a line.
    if (line.empty() || line.front() == ';') return;
    if (line.front() == '[') {
      // With no ']', find gives npos and the name is the rest of the line.
      const std::string_view name = line.substr(1, line.find(']') - 1);
      // group always points at the newest group: emplace_back may move the earlier groups, but the
      // pointer is reset to the new one each time.
      group = &document.groups_.emplace_back(IniGroup{std::string(name), {}});
      return;
    }
    if (group) group->entries.push_back(ParseEntry(line));
  });
  return document;
}

const IniGroup* IniDocument::FindGroup(std::string_view name) const {
  for (const IniGroup& group : groups_) {
    if (EqualsIgnoringAsciiCase(group.name, name)) return &group;
  }
  return nullptr;
}

std::optional<IniDocument> ReadIniFile(const std::string& path) {
  try {
    const std::optional<std::uint64_t> size = FileSize(path);
    // The size is checked before reading so that a huge file is never loaded, and again after,
    // because the file can change in between.
    if (!size || *size > kMaxSettingsFileBytes) return std::nullopt;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path);
    if (!bytes || bytes->size() > kMaxSettingsFileBytes) return std::nullopt;
    return IniDocument::Parse(*bytes);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace vexlor
