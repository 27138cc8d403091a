#pragma once
// Plain file access for the Qt-free core.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vexlor {

// Files larger than this are not read into memory whole.
constexpr std::uint64_t kMaxWholeFileBytes = std::uint64_t(1) << 31;

// The whole content of a regular file; none when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);

// Writes `bytes` to a new file beside `path`, flushes it and renames it over `path`; on any
// failure the old file stays as it was and the new one is removed.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

bool IsExistingFile(const std::string& path);
bool IsExistingFolder(const std::string& path);
std::optional<std::uint64_t> FileSize(const std::string& path);
// Last modification time in seconds since the Unix epoch.
std::optional<std::int64_t> FileModificationTime(const std::string& path);

}  // namespace vexlor
