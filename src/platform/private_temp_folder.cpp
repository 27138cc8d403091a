#include "platform/private_temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vexlor {

namespace {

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
  if (runtime_dir && *runtime_dir == '/' && IsPrivateFolder(runtime_dir)) return WithSlash(runtime_dir);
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
