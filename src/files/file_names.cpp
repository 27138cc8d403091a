#include "files/file_names.h"

#include <cstdint>

#include "text/ascii.h"

namespace vexlor {

namespace {

// Reads one character of UTF-8 at `i` and appends its UTF-16 code units, A-Z lowered. A byte
// that does not start a well-formed sequence stands for itself as 0xDC00 + byte. Returns how
// many bytes were read.
std::size_t AppendSortUnits(std::string_view text, std::size_t i, std::u16string& out) {
  const auto byte = [&](std::size_t k) { return std::uint8_t(text[k]); };
  const std::uint8_t lead = byte(i);
  if (lead < 0x80) {
    out.push_back(char16_t(ToAsciiLower(char(lead))));
    return 1;
  }
  std::size_t length = 0;
  std::uint32_t code = 0;
  std::uint32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  }
  bool valid = length != 0 && i + length <= text.size();
  for (std::size_t k = 1; valid && k < length; ++k) {
    const std::uint8_t next = byte(i + k);
    valid = (next & 0xC0) == 0x80;
    code = (code << 6) | (next & 0x3F);
  }
  valid = valid && code >= minimum && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
  if (!valid) {
    out.push_back(char16_t(0xDC00 + lead));
    return 1;
  }
  if (code < 0x10000) {
    out.push_back(char16_t(code));
  } else {
    code -= 0x10000;
    out.push_back(char16_t(0xD800 + (code >> 10)));
    out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
  }
  return length;
}

}  // namespace

std::u16string FileNameSortKey(std::string_view name) {
  std::u16string units;
  units.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) i += AppendSortUnits(name, i, units);
  return units;
}

int CompareFileNamesForList(std::string_view a, std::string_view b) {
  return FileNameSortKey(a).compare(FileNameSortKey(b));
}

bool SameFileName(std::string_view a, std::string_view b, PathStyle style) {
  return style == PathStyle::Windows ? EqualsIgnoringAsciiCase(a, b) : a == b;
}

}  // namespace vexlor
