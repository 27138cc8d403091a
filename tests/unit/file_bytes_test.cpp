/*
 * Tests ReadFileBytes, which must return a file's exact contents at sizes of zero, one, just past
 * 4096 and 5 MiB. It must give nothing for an empty path, a missing file or a folder. Also tests
 * PrefaultPages, which is only a hint and must leave the buffer's contents unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/file_io.h"
#include "platform/memory_hints.h"
#include "support/temp_dir.h"

namespace vexlor {
namespace {

TEST(ReadFileBytes, GivesTheFileExactly) {
  testing::TempDir dir;
  for (std::size_t size :
       {std::size_t(0), std::size_t(1), std::size_t(4097), std::size_t(5) << 20}) {
    SCOPED_TRACE(size);
    std::vector<std::uint8_t> bytes(size);
    // A position-dependent pattern, so a block read at the wrong offset would not match.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i * 131 + (i >> 9));
    const std::string path = dir.Write("f" + std::to_string(size), bytes);
    const std::optional<FileBytes> read = ReadFileBytes(path);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->Bytes().size(), size);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), read->Bytes().begin()));
  }
}

TEST(ReadFileBytes, GivesNoneForWhatIsNotAReadableFile) {
  testing::TempDir dir;
  EXPECT_FALSE(ReadFileBytes("").has_value());
  EXPECT_FALSE(ReadFileBytes(dir.File("missing")).has_value());
  EXPECT_FALSE(ReadFileBytes(dir.path()).has_value());
}

TEST(PrefaultPages, KeepsWhatTheBufferHolds) {
  const std::size_t count = std::size_t(3) << 20;
  std::vector<std::uint8_t> buffer(count);
  for (std::size_t i = 0; i < count; ++i) buffer[i] = std::uint8_t(i * 7);
  // Starts 5 bytes in and stops 5 bytes short, so the range neither starts nor ends at the
  // buffer's edges.
  const bool done = PrefaultPages(buffer.data() + 5, count - 10);
  (void)done;  // a hint: the system may not offer it
  for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(buffer[i], std::uint8_t(i * 7)) << i;
  EXPECT_FALSE(PrefaultPages(nullptr, 100));
  EXPECT_TRUE(PrefaultPages(buffer.data(), 0));  // nothing to do
}

}  // namespace
}  // namespace vexlor
