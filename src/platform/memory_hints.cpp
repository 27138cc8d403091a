#include "platform/memory_hints.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vexlor {

void AdviseLargePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::size_t kWorthIt = std::size_t(4) << 20;
  if (!data || bytes < kWorthIt) return;
  // madvise wants whole pages; the pages the buffer only partly covers stay as they are.
  const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const auto start = (std::uintptr_t(data) + page - 1) & ~(page - 1);
  const auto end = (std::uintptr_t(data) + bytes) & ~(page - 1);
  if (end > start) {
    void* const first = reinterpret_cast<void*>(start);
    madvise(first, end - start, MADV_HUGEPAGE);
#ifdef MADV_DONTFORK
    madvise(first, end - start, MADV_DONTFORK);
#endif
  }
#endif
}

bool PrefaultPages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (!data) return false;
  const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const auto start = (std::uintptr_t(data) + page - 1) & ~(page - 1);
  const auto end = (std::uintptr_t(data) + bytes) & ~(page - 1);
  if (end <= start) return true;
  return madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE) == 0;
#else
  return false;
#endif
}

}  // namespace vexlor
