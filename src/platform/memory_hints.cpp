#include "platform/memory_hints.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vexlor {

namespace {

// The whole pages inside a buffer, as madvise wants them; none when it covers no whole page.
struct PageSpan {
  void* first = nullptr;
  std::size_t bytes = 0;
};
[[maybe_unused]] PageSpan WholePagesOf(void* data, std::size_t bytes) {
  if (!data) return {};
  const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const auto start = (std::uintptr_t(data) + page - 1) & ~(page - 1);
  const auto end = (std::uintptr_t(data) + bytes) & ~(page - 1);
  if (end <= start) return {};
  return {reinterpret_cast<void*>(start), end - start};
}

}  // namespace

void KeepOutOfChildProcesses([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_DONTFORK)
  // A smaller block may share its pages with others; marking it would split the heap's mapping.
  constexpr std::size_t kWorthIt = std::size_t(4) << 20;
  if (bytes < kWorthIt) return;
  const PageSpan pages = WholePagesOf(data, bytes);
  if (pages.bytes > 0) madvise(pages.first, pages.bytes, MADV_DONTFORK);
#endif
}

bool PrefaultPages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (!data) return false;
  const PageSpan pages = WholePagesOf(data, bytes);
  return pages.bytes == 0 || madvise(pages.first, pages.bytes, MADV_POPULATE_WRITE) == 0;
#else
  return false;
#endif
}

}  // namespace vexlor
