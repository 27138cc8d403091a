#include "platform/start_trace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace vexlor {

void TraceStartPoint(const char* label) {
  static const bool enabled = std::getenv("VEXLOR_TRACE_START") != nullptr;
  if (!enabled) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const double ms = double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
  std::fprintf(stderr, "vexlor-trace %.3f %s\n", ms, label);
}

namespace {
// Marks the end of loading the program and its libraries.
const int kAtLoad = (TraceStartPoint("static init"), 0);
}  // namespace

}  // namespace vexlor
