/*
 * Builds the properties dialog's rows and title from FileFacts, with exact byte counts in
 * comma-grouped digits and larger sizes in binary units.
 */
#include "files/file_properties.h"

#include <array>
#include <cstdio>

namespace vexlor {

namespace {

// 1234567 -> "1,234,567".
std::string GroupedDigits(std::uint64_t number) {
  std::string digits = std::to_string(number);
  // Inserting from the right keeps the earlier positions valid: "1234567" gets a comma at 4, then
  // at 1, giving "1,234,567".
  for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(std::size_t(at), ",");
  return digits;
}

}  // namespace

std::string FileSizeText(std::uint64_t bytes) {
  // Below 1024 only the exact count is shown, singular for 1 alone.
  if (bytes < 1024) return GroupedDigits(bytes) + (bytes == 1 ? " byte" : " bytes");
  static constexpr std::array<const char*, 5> kUnits = {"KB", "MB", "GB", "TB", "PB"};
  double size = double(bytes) / 1024.0;
  std::size_t unit = 0;
  // Division stops at PB, so larger sizes show as thousands of PB. Example: 4718592 / 1024 = 4608,
  // which divides once more to 4.5 MB.
  while (size >= 1024.0 && unit + 1 < kUnits.size()) {
    size /= 1024.0;
    ++unit;
  }
  char amount[32];
  std::snprintf(amount, sizeof amount, "%.1f %s", size, kUnits[unit]);
  return std::string(amount) + " (" + GroupedDigits(bytes) + " bytes)";
}

std::vector<PropertyRow> FilePropertyRows(const FileFacts& facts, PathStyle style) {
  std::vector<PropertyRow> rows = {{"Name", FilePart(facts.path, style)},
                                   {"Folder", FolderPart(facts.path, style)}};
  // A known size of 0 still gives the row "0 bytes".
  if (facts.bytes) rows.push_back({"Size", FileSizeText(*facts.bytes)});
  // Both dimensions must be positive, so a half-known size gives no row.
  if (facts.width > 0 && facts.height > 0) {
    rows.push_back({"Pixel size", std::to_string(facts.width) + " \u00d7 " +
                                      std::to_string(facts.height) + " pixels"});
  }
  if (!facts.modified.empty()) rows.push_back({"Modified", facts.modified});
  if (!facts.created.empty()) rows.push_back({"Created", facts.created});
  return rows;
}

std::string PropertiesTitle(const std::string& path, PathStyle style) {
  return FilePart(path, style) + " Properties";
}

}  // namespace vexlor
