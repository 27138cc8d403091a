#include "platform/large_blocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXLOR_LARGE_BLOCKS_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VEXLOR_LARGE_BLOCKS_SANITIZED 1
#endif

namespace vexlor {
namespace {

#if defined(__GLIBC__) && !defined(VEXLOR_LARGE_BLOCKS_SANITIZED)
// The bytes glibc holds in blocks mapped on their own.
std::size_t MappedBytes() { return mallinfo2().hblkhd; }

// A block of `bytes`, written, so that the allocation cannot be left out.
void* Written(std::size_t bytes) {
  void* volatile block = std::malloc(bytes);
  if (block != nullptr) std::memset(block, 1, bytes);
  return block;
}
#endif

TEST(LargeBlocks, AfterABigBlockIsFreedTheNextBigOneIsStillMappedApart) {
#if !defined(__GLIBC__) || defined(VEXLOR_LARGE_BLOCKS_SANITIZED)
  GTEST_SKIP() << "only glibc's own allocator has the setting";
#else
  ASSERT_TRUE(MapLargeBlocksApart());
  constexpr std::size_t kMiB = std::size_t(1) << 20;
  // The size of a display-size photo, then of a file's bytes: glibc by default keeps the
  // second in a heap once the first has been freed.
  for (const std::size_t first : {24 * kMiB, 8 * kMiB}) {
    std::free(Written(first));
    const std::size_t before = MappedBytes();
    void* second = Written(first / 3);
    ASSERT_NE(second, nullptr);
    EXPECT_GE(MappedBytes() - before, first / 3) << first;
    std::free(second);
    EXPECT_EQ(MappedBytes(), before) << first;
  }
#endif
}

}  // namespace
}  // namespace vexlor
