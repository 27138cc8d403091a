/*
 * Turns a speed step into a power-of-two factor and divides a time by that factor, rounding to
 * whole milliseconds with exact halves going to the even neighbour.
 */
#include "windows/playback_speed.h"

#include <algorithm>
#include <cmath>

namespace vexlor {

int ClampSpeedExponent(int exponent) {
  return std::clamp(exponent, kSlowestSpeedExponent, kFastestSpeedExponent);
}

double SpeedFactor(int exponent) { return std::ldexp(1.0, exponent); }

std::int64_t ScaledMilliseconds(std::int64_t ms, double speedFactor) {
  const double scaled = double(ms) / speedFactor;
  const double down = std::floor(scaled);
  const double rest = scaled - down;
  if (rest > 0.5) return std::int64_t(down) + 1;
  if (rest < 0.5) return std::int64_t(down);
  // An exact half goes to whichever neighbour is even: 7 / 2 = 3.5 has `down` 3, which is odd, so
  // it gives 4.
  return std::fmod(down, 2.0) == 0.0 ? std::int64_t(down) : std::int64_t(down) + 1;
}

}  // namespace vexlor
