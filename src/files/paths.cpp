/*
 * Path operations done on strings in either style. The file system is touched only for existence
 * checks, folder creation, unique names and the current folder. FolderWithSeparator gives folder
 * strings their single trailing separator. MakeAbsolutePath joins and collapses "." segments, and
 * NormalizePath resolves "..".
 */
#include "files/paths.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/file_io.h"

namespace vexlor {

namespace {

// Only Windows style rewrites; in Posix style "\" is an ordinary name character.
std::string ToStyleSeparators(std::string_view path, PathStyle style) {
  std::string result(path);
  if (style == PathStyle::Windows) {
    for (char& c : result) {
      if (c == '/') c = '\\';
    }
  }
  return result;
}

// Removes trailing main separators ("\" or "/" by style), not the alternative "/" of Windows.
std::string_view WithoutTrailingSeparators(std::string_view path, PathStyle style) {
  // Example: "C:\a\\" becomes "C:\a".
  const char separator = PathSeparator(style);
  while (!path.empty() && path.back() == separator) path.remove_suffix(1);
  return path;
}

// Removes every trailing separator, the alternative "/" of Windows included.
std::string_view WithoutAnyTrailingSeparators(std::string_view path, PathStyle style) {
  while (!path.empty() && IsPathSeparator(path.back(), style)) path.remove_suffix(1);
  return path;
}

// Collapses every "<sep>.<sep>" to one separator, including those that appear only once an
// earlier one has collapsed ("\.\.\" becomes "\").
std::string CollapseCurrentFolderSegments(std::string_view path, char separator) {
  std::string result;
  result.reserve(path.size());
  for (char c : path) {
    result.push_back(c);
    // The triple is checked at the tail after each character, so a separator left by a collapse
    // can start a new triple: "\.\.\" becomes "\" after ".\", then the final "\.\" becomes "\"
    // again.
    const std::size_t n = result.size();
    if (n >= 3 && result[n - 1] == separator && result[n - 2] == '.' &&
        result[n - 3] == separator) {
      result.resize(n - 2);
    }
  }
  return result;
}

// Anything at all under that name, a dangling symbolic link included.
bool NameIsTaken(const std::string& path) {
  std::error_code error;
  // symlink_status does not follow the link, so a dangling link counts as taken; a lookup error
  // gives type none and counts as free.
  const auto type = std::filesystem::symlink_status(path, error).type();
  return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

bool CreateOneFolder(const std::string& path) {
  std::error_code error;
  // A folder that already exists reports no error here, so it also counts as created.
  std::filesystem::create_directory(path, error);
  return !error && IsExistingFolder(path);
}

}  // namespace

char PathSeparator(PathStyle style) { return style == PathStyle::Windows ? '\\' : '/'; }

bool IsPathSeparator(char c, PathStyle style) {
  // "/" is a separator in both styles.
  return c == '/' || (style == PathStyle::Windows && c == '\\');
}

std::string FolderPart(std::string_view path, PathStyle style) {
  // Scans from the end; the returned folder keeps its separator.
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1], style)) return std::string(path.substr(0, i));
  }
  return "";
}

std::string FilePart(std::string_view path, PathStyle style) {
  // The whole path when it has no separator, and "" when it ends in one.
  return std::string(path.substr(FolderPart(path, style).size()));
}

bool IsAbsolutePath(std::string_view path, PathStyle style) {
  if (style == PathStyle::Posix) return !path.empty() && path[0] == '/';
  // Any second character ":" counts, so a drive-relative "C:x" is treated as absolute too.
  return path.starts_with("\\\\") || (path.size() >= 2 && path[1] == ':');
}

std::string FolderWithSeparator(std::string_view folder, PathStyle style) {
  if (folder.empty()) return "";
  std::string result(WithoutTrailingSeparators(folder, style));
  result.push_back(PathSeparator(style));
  return result;
}

std::string MakeAbsolutePath(std::string_view path, std::string_view base, PathStyle style) {
  if (path.empty()) return "";
  const char separator = PathSeparator(style);
  // Separators are converted first so that "//server" is seen as the network prefix "\\".
  std::string joined = ToStyleSeparators(path, style);
  if (!IsAbsolutePath(joined, style)) {
    // When CurrentFolder gives "", the joined path stays relative.
    const std::string folder = base.empty()
                                   ? CurrentFolder(style)
                                   : FolderWithSeparator(ToStyleSeparators(base, style), style);
    // Leading separators are dropped before joining: base "C:\b\" and "\x" give "C:\b\x"; a path
    // of separators only gives the base folder.
    const std::size_t first_kept = joined.find_first_not_of(separator);
    joined = folder + (first_kept == std::string::npos ? "" : joined.substr(first_kept));
  }
  return CollapseCurrentFolderSegments(joined, separator);
}

std::string NormalizePath(std::string_view path, PathStyle style) {
  const char separator = PathSeparator(style);
  std::string prefix;
  std::size_t start = 0;
  // The "\\?\" prefix is copied verbatim and the segments start after it.
  if (style == PathStyle::Windows && path.starts_with("\\\\?\\")) {
    prefix = "\\\\?\\";
    start = 4;
  } else if (style == PathStyle::Windows && path.size() >= 2 && IsPathSeparator(path[0], style) &&
             IsPathSeparator(path[1], style)) {
    prefix = "\\\\";
    start = 2;
  } else if (!path.empty() && IsPathSeparator(path[0], style)) {
    // A single leading separator becomes the native one: Windows "/a" gives "\a".
    prefix = std::string(1, separator);
    start = 1;
  }

  std::vector<std::string_view> kept;
  std::size_t segment_start = start;
  // The pass with i == size closes the last segment.
  for (std::size_t i = start; i <= path.size(); ++i) {
    if (i < path.size() && !IsPathSeparator(path[i], style)) continue;
    const std::string_view segment = path.substr(segment_start, i - segment_start);
    segment_start = i + 1;
    // Empty segments come from doubled or trailing separators.
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // Example: "\a\..\.." pops "a", then finds nothing to pop and gives "".
      if (kept.empty()) return "";  // climbs above the root
      kept.pop_back();
      continue;
    }
    kept.push_back(segment);
  }

  std::string result = prefix;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) result.push_back(separator);
    result.append(kept[i]);
  }
  // The trailing separator is kept only when segments remain, so "/a/b/" stays "/a/b/" while a
  // bare "/" stays the prefix alone.
  if (!kept.empty() && start < path.size() && IsPathSeparator(path.back(), style)) {
    result.push_back(separator);
  }
  // A drive alone, as "C:" or "C:\.\", ends as "C:\".
  if (style == PathStyle::Windows && result.ends_with(':')) result.push_back(separator);
  return result;
}

std::string NearestExistingFolder(std::string_view path, PathStyle style) {
  // The separator appended first makes the last component a folder candidate. Example: "C:\a\b"
  // with only "C:\a" existing tests "C:\a\b\", then gives "C:\a\".
  std::string folder = FolderWithSeparator(path, style);
  while (!folder.empty() && !IsExistingFolder(folder)) {
    // Trailing separators are stripped so FolderPart climbs to the parent instead of returning the
    // same folder.
    folder = FolderPart(WithoutAnyTrailingSeparators(folder, style), style);
  }
  return folder;
}

bool CreateFolderTree(std::string_view folder, PathStyle style) {
  // Walk up to the first folder that exists, then create the missing ones top down.
  std::vector<std::string> missing;
  std::string current(folder);
  while (!current.empty() && !IsExistingFolder(current)) {
    // A file on the way fails the call before any folder is created.
    if (IsExistingFile(current)) return false;
    const std::string tidy = ToStyleSeparators(current, style);
    std::string trimmed(WithoutTrailingSeparators(tidy, style));
    current = FolderPart(trimmed, style);
    // Example: "/x/y/z" with only "/x" existing collects "/x/y/z", then "/x/y"; they are created
    // in reverse.
    missing.push_back(std::move(trimmed));
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // Stops at the first failure; folders already created remain.
    if (!CreateOneFolder(*it)) return false;
  }
  return true;
}

std::string UniqueFileName(std::string_view folder, std::string_view base,
                           std::string_view extension, PathStyle style) {
  const std::string prefix = FolderWithSeparator(folder, style) +
                             std::string(base.empty() ? std::string_view("temp") : base);
  std::string suffix;
  if (!extension.empty()) suffix.append(".").append(extension);
  std::string candidate = prefix + suffix;
  // Numbering starts at 2: "shot.png", then "shot-2.png", then "shot-3.png".
  for (std::uint64_t n = 2; NameIsTaken(candidate); ++n) {
    candidate = prefix + "-" + std::to_string(n) + suffix;
  }
  return candidate;
}

std::string CurrentFolder(PathStyle style) {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error) return "";
  // The folder is converted to the style's separators before the single trailing one is added.
  return FolderWithSeparator(ToStyleSeparators(current.string(), style), style);
}

}  // namespace vexlor
