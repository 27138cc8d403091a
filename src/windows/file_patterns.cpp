/*
 * Parses and builds the "|"-separated patterns of the file dialogs. Rows splits a pattern into
 * description and pattern-list pairs, which every public function except OpenImagePattern and
 * SavePatterns reads. Those two build their patterns from the image format table once, in
 * function-local statics.
 */
#include "windows/file_patterns.h"

#include <algorithm>

#include "text/ascii.h"
#include "text/file_extension.h"

namespace vexlor {

namespace {

// There is always at least one field: "" gives one empty field, and "a|" gives "a" and "". The
// fields are views into `text`, so `text` must outlive them.
std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t end = text.find(separator);
    fields.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return fields;
    text.remove_prefix(end + 1);
  }
}

std::string WithoutSpaces(std::string_view text) {
  std::string result(text);
  std::erase(result, ' ');
  return result;
}

// The description and the pattern list (spaces removed) of each pair of a pattern or filter;
// a trailing description without its list is not a pair.
struct Row {
  std::string_view description;
  std::string patterns;
};

// Fields are paired from index 0; with an odd count, as in "A|*.a|B", the last description is
// dropped.
std::vector<Row> Rows(std::string_view text) {
  const std::vector<std::string_view> fields = SplitFields(text, '|');
  std::vector<Row> rows;
  for (std::size_t i = 0; i + 1 < fields.size(); i += 2)
    rows.push_back({fields[i], WithoutSpaces(fields[i + 1])});
  return rows;
}

// "*.bmp;*.jpg" for the extensions of the rows that `wanted` picks, in table order.
template <typename Wanted>
std::string ExtensionPatterns(Wanted wanted) {
  std::string patterns;
  for (const ImageFormatRow& row : ImageFormats()) {
    if (!wanted(row)) continue;
    if (!patterns.empty()) patterns += ';';
    patterns += "*." + std::string(row.extension);
  }
  return patterns;
}

}  // namespace

const std::string& OpenImagePattern() {
  const auto shown = [](const ImageFormatRow& row) { return row.viewing != Viewing::NotShown; };
  static const std::string pattern = "Images|" + ExtensionPatterns(shown) + "|All Files|*.*";
  return pattern;
}

const std::string& SavePatterns() {
  static const std::string pattern = [] {
    std::string text;
    for (const SaveRow& saveRow : kSaveRows) {
      if (!text.empty()) text += '|';
      text += std::string(saveRow.description) + '|' +
              ExtensionPatterns([&saveRow](const ImageFormatRow& row) {
                // A save row lists every savable format that uses its encoder, so one encoder can
                // contribute several extensions, such as "*.jpg;*.jpeg".
                return row.savable && row.encoder == saveRow.encoder;
              });
    }
    return text;
  }();
  return pattern;
}

std::string MakeDialogFilter(std::string_view pattern) {
  if (pattern.empty()) return "All Files (*.*)|*.*";
  std::string filter;
  for (const Row& row : Rows(pattern)) {
    if (!filter.empty()) filter += '|';
    const std::string_view description = Trim(row.description, kWhiteSpace);
    filter += description;
    // A description holding "(" is taken to show its patterns already: "Images|*.png" becomes
    // "Images (*.png)|*.png", but "Images (png)|*.png" gets no list added.
    if (description.find('(') == std::string_view::npos) filter += " (" + row.patterns + ")";
    filter += '|' + row.patterns;
  }
  return filter;
}

int FilterIndexForName(std::string_view filter, std::string_view name, int defaultIndex) {
  const int index = std::max(defaultIndex, 0);
  std::string_view extension;
  if (name.find('.') != std::string_view::npos) {
    extension = FileNameExtension(name);
    // When FileNameExtension finds no extension, the name with its dots trimmed from both ends is
    // used instead.
    if (extension.empty()) extension = Trim(name, ".");
  } else {
    extension = Trim(name, kWhiteSpace);
  }
  if (extension.empty()) return index;

  // Both sides end in ";" so "*.jp;" cannot match inside "*.jpg;". Both sides are lowercased, so
  // "Shot.PNG" looks for "*.png;".
  const std::string wanted = "*." + ToAsciiLower(extension) + ";";
  const std::vector<Row> rows = Rows(ToAsciiLower(filter));
  int allFiles = -1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string patterns = rows[i].patterns + ";";
    if (patterns.find(wanted) != std::string::npos) return int(i);
    // A later all-files row overwrites an earlier one, so the last one wins, but any exact
    // extension match returns at once.
    if (patterns.find("*.*;") != std::string::npos) allFiles = int(i);
  }
  return allFiles >= 0 ? allFiles : index;
}

std::vector<std::string> ToolkitNameFilters(std::string_view filter) {
  std::vector<std::string> result;
  for (const Row& row : Rows(filter)) {
    std::string_view description = Trim(row.description, kWhiteSpace);
    const std::string own = " (" + row.patterns + ")";
    // Removing the description's own " (patterns)" keeps MakeDialogFilter's output from showing
    // the list twice.
    if (description.ends_with(own)) description.remove_suffix(own.size());
    std::string spaced = row.patterns;
    std::replace(spaced.begin(), spaced.end(), ';', ' ');
    result.push_back(std::string(description) + " (" + spaced + ")");
  }
  return result;
}

CompletedSavePath CompleteSavePath(std::string_view chosen, std::string_view pattern, int row,
                                   PathStyle style) {
  CompletedSavePath result{std::string(chosen)};
  while (!result.path.empty() && result.path.back() == '.') result.path.pop_back();
  // Any dot in the file name counts as an extension already, while dots in folder names are
  // ignored; "shot." has lost its dot just above.
  if (result.path.empty() || FilePart(result.path, style).find('.') != std::string::npos)
    return result;

  const std::vector<Row> rows = Rows(pattern);
  if (row < 0 || std::size_t(row) >= rows.size()) return result;
  const std::string& patterns = rows[std::size_t(row)].patterns;
  if (patterns.empty() || patterns == "*" || patterns == "*.*") return result;
  // Only the row's first pattern gives the extension: "*.jpg;*.jpeg" adds ".jpg".
  const std::string_view first = SplitFields(patterns, ';').front();
  const std::size_t star_dot = first.find("*.");
  // A pattern without "*.", or one ending right after it, has no extension to add.
  if (star_dot == std::string_view::npos || star_dot + 2 == first.size()) return result;
  result.path += "." + std::string(first.substr(star_dot + 2));
  result.extensionAdded = true;
  return result;
}

}  // namespace vexlor
