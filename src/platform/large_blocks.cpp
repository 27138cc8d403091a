#include "platform/large_blocks.h"

#include <cstdlib>  // defines __GLIBC__ with glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vexlor {

bool MapLargeBlocksApart() {
#if defined(__GLIBC__)
  // Setting the limit also turns off glibc's raising of it.
  constexpr int kMappedFrom = 1 << 20;
  return mallopt(M_MMAP_THRESHOLD, kMappedFrom) == 1;
#else
  return false;
#endif
}

}  // namespace vexlor
