#pragma once
// Start-up timing for profiling the path to the first paint: with VEXLOR_TRACE_START set in
// the environment, each point prints "vexlor-trace <CLOCK_MONOTONIC ms> <label>" to stderr.
// Without it a point costs one test of a cached flag.

namespace vexlor {

void TraceStartPoint(const char* label);

}  // namespace vexlor
