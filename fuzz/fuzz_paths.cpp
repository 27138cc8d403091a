// The string-only path operations on any text, in both styles.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexlor;
  if (size == 0) return 0;
  // Bit 0 of the first byte picks the style.
  const PathStyle style = data[0] & 1 ? PathStyle::Windows : PathStyle::Posix;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  // The first line is the path and the rest is the base. With no newline, substr(0, npos) takes
  // the whole text as the path and the base is "/base/". The text "a\n" gives path "a" and an
  // empty base, which skips making it absolute.
  const std::size_t split = text.find('\n');
  const std::string_view path = text.substr(0, split);
  const std::string_view base =
      split == std::string_view::npos ? std::string_view("/base/") : text.substr(split + 1);

  (void)IsAbsolutePath(path, style);
  (void)FolderPart(path, style);
  (void)FilePart(path, style);
  const std::string folder = FolderWithSeparator(path, style);
  // Any non-empty path must give a folder ending in the style's separator.
  if (!path.empty() && (folder.empty() || folder.back() != PathSeparator(style))) std::abort();
  if (!base.empty()) {
    const std::string absolute = MakeAbsolutePath(path, base, style);
    // A non-empty path against a non-empty base must give a non-empty absolute path.
    if (!path.empty() && absolute.empty()) std::abort();
    (void)NormalizePath(absolute, style);
  }
  (void)NormalizePath(path, style);
  return 0;
}
