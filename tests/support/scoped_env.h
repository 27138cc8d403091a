#pragma once
// An environment variable set for the life of a test, then put back as it was.

#include <optional>
#include <string>

namespace vexlor::testing {

class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace vexlor::testing
