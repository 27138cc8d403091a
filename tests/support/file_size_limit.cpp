/*
 * Lowers the soft file-size limit for the object's lifetime and ignores SIGXFSZ, so oversized
 * writes fail instead of ending the process; the destructor restores both.
 */
#include "support/file_size_limit.h"

#include <csignal>

namespace vexlor::testing {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  ::getrlimit(RLIMIT_FSIZE, &old_);
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit lowered = old_;
  lowered.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &lowered);
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &old_);
  std::signal(SIGXFSZ, oldHandler_);
}

}  // namespace vexlor::testing
