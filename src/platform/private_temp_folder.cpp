#include "platform/private_temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace vexlor {

namespace {

// The path without its trailing slashes: lstat follows a symbolic link spelled "link/", so the
// check must see the bare name. None when the last component is "." or "..", which lstat would
// resolve through a link too.
std::optional<std::string> WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::string_view name = std::string_view(path).substr(path.find_last_of('/') + 1);
  if (name == "." || name == "..") return std::nullopt;
  return path;
}

bool IsPrivateFolder(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace

std::optional<std::string> PrivateTempFolderFrom(const char* runtime_dir, const char* tmpdir) {
  if (runtime_dir && *runtime_dir == '/') {
    const std::optional<std::string> folder = WithoutTrailingSlashes(runtime_dir);
    if (folder && IsPrivateFolder(*folder)) return WithSlash(*folder);
  }
  const std::string base = (tmpdir && *tmpdir == '/') ? tmpdir : "/tmp";
  const std::string folder = WithSlash(base) + "vexlor-" + std::to_string(::geteuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!IsPrivateFolder(folder)) return std::nullopt;
  return WithSlash(folder);
}

std::optional<std::string> PrivateTempFolder() {
  return PrivateTempFolderFrom(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"));
}

}  // namespace vexlor
