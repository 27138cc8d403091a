#pragma once
// A scratch folder for one test, removed with everything in it when the test ends.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vexlor::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string File(const std::string& name) const;
  // Writes a file in the folder and returns its path.
  std::string Write(const std::string& name, std::span<const std::uint8_t> bytes) const;

 private:
  std::string path_;
};

std::vector<std::uint8_t> ReadBytes(const std::string& path);

}  // namespace vexlor::testing
