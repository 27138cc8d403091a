#pragma once
// Path operations in two styles: Windows ("\" separator, drive letters, network paths) and
// Posix ("/" separator, absolute paths begin with "/"). The program uses the native style; the
// other one stays testable beside it. Paths are UTF-8; case is never changed.
//
// A folder string, when not empty, ends in exactly one separator.

#include <string>
#include <string_view>

namespace vexlor {

enum class PathStyle { Windows, Posix };

constexpr PathStyle NativePathStyle() {
#ifdef _WIN32
  return PathStyle::Windows;
#else
  return PathStyle::Posix;
#endif
}

// "\" for Windows, "/" for Posix.
char PathSeparator(PathStyle style);
// Windows accepts "\" and "/" as separators; Posix only "/".
bool IsPathSeparator(char c, PathStyle style);

// Everything up to and including the last separator; "" when there is none.
std::string FolderPart(std::string_view path, PathStyle style = NativePathStyle());
// Everything after the last separator.
std::string FilePart(std::string_view path, PathStyle style = NativePathStyle());

// Windows: begins with two backslashes (a network path) or its second character is ":".
// A single leading backslash is not absolute, and "/" is not recognised here.
// Posix: begins with "/".
bool IsAbsolutePath(std::string_view path, PathStyle style = NativePathStyle());

// "" stays ""; otherwise trailing separators ("\" for Windows, "/" for Posix) are removed and
// exactly one is appended.
std::string FolderWithSeparator(std::string_view folder, PathStyle style = NativePathStyle());

// Joins a relative path to `base` (the current folder when `base` is ""); "" for "".
// Windows style writes "/" as "\" and joins "\x" to the base like any relative path. Every
// "<sep>.<sep>" collapses to one separator; ".." is left for NormalizePath.
std::string MakeAbsolutePath(std::string_view path, std::string_view base,
                             PathStyle style = NativePathStyle());

// Resolves "." and "..", drops empty segments and keeps a trailing separator. Gives "" when
// ".." climbs above the root, or when nothing is left. Windows style keeps the "\\?\" and
// "\\" prefixes and turns a bare drive "C:" into "C:\".
std::string NormalizePath(std::string_view path, PathStyle style = NativePathStyle());

// The deepest existing folder on the way to `path` (the last component counts as a possible
// folder), ending in a separator; "" when nothing on the way exists.
std::string NearestExistingFolder(std::string_view path, PathStyle style = NativePathStyle());

// Creates `folder` and every missing parent. Fails when a component is an existing file.
bool CreateFolderTree(std::string_view folder, PathStyle style = NativePathStyle());

// folder + base + "." + extension, or with "-2", "-3", ... after the base, whichever first
// names nothing on disk. An empty base becomes "temp"; an empty extension adds no dot. Nothing
// is created.
std::string UniqueFileName(std::string_view folder, std::string_view base,
                           std::string_view extension, PathStyle style = NativePathStyle());

// The process's current folder with a trailing separator; "" when it cannot be read.
std::string CurrentFolder(PathStyle style = NativePathStyle());

}  // namespace vexlor
