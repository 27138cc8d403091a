#pragma once
// Starting another program that goes on running by itself.

#include <string>
#include <vector>

namespace vexlor {

// Starts `program` (found on PATH when it has no "/") with `args` as its argument vector, never
// through a shell, in `folder` ("" for the current one), without waiting for it. True when it
// could be started.
bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::string& folder);

}  // namespace vexlor
