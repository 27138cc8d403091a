#pragma once
// The millisecond clock of timed behaviour (animation frames): monotonic, so a change of the
// system time neither stalls nor races playback.

#include <cstdint>

namespace vexlor {

// Milliseconds since an arbitrary fixed point, never going back.
std::int64_t MonotonicMilliseconds();

}  // namespace vexlor
