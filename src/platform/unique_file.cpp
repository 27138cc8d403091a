#include "platform/unique_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string_view>

namespace vexlor {

namespace {

constexpr std::size_t kMaxNameBytes = 255;
constexpr std::string_view kRandomPart = "XXXXXX";

}  // namespace

std::optional<std::string> CreateUniqueFile(const std::string& folder, const std::string& prefix,
                                            const std::string& suffix) {
  if (suffix.size() + kRandomPart.size() >= kMaxNameBytes) return std::nullopt;
  const std::size_t room = kMaxNameBytes - suffix.size() - kRandomPart.size();
  std::string path = folder + prefix.substr(0, room);
  path += kRandomPart;
  path += suffix;
  // mkostemps opens with O_CREAT | O_EXCL, which neither reuses a file nor follows a link.
  const int fd = ::mkostemps(path.data(), int(suffix.size()), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  ::close(fd);
  return path;
}

}  // namespace vexlor
