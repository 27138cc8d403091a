#pragma once
// Starting other programs with an argument vector (never through a shell).

#include <chrono>
#include <string>
#include <vector>

namespace vexlor {

// Runs `program` (found on PATH when it has no "/") with `args`, its output discarded, in the
// current folder, and waits for it to end. True when the program could be started; its exit
// status is not examined. A program still running after `limit` is killed.
bool RunProgramAndWait(const std::string& program, const std::vector<std::string>& args,
                       std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace vexlor
