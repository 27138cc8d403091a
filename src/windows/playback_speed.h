#pragma once
// The speed steps shared by the slideshow and animation playback: an exponent of two, and the
// rounding that turns a scaled time into whole milliseconds.

#include <cstdint>

namespace vexlor {

constexpr int kSlowestSpeedExponent = -4;
constexpr int kFastestSpeedExponent = 4;

// The exponent kept within kSlowestSpeedExponent .. kFastestSpeedExponent.
int ClampSpeedExponent(int exponent);

// 2 to the power of `exponent`.
double SpeedFactor(int exponent);

// `ms` / `speedFactor`, rounded to the nearest integer, halves to the even neighbour
// (3000 / 16 = 187.5 gives 188, 25 / 2 = 12.5 gives 12).
std::int64_t ScaledMilliseconds(std::int64_t ms, double speedFactor);

}  // namespace vexlor
