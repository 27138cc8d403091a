#pragma once
// Writes beyond a size fail (EFBIG) while a FileSizeLimit lives, as on a full disk; unlike file
// permissions, this holds for root too.

#include <sys/resource.h>

namespace vexlor::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

}  // namespace vexlor::testing
