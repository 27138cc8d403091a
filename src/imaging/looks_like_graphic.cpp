/*
 * Guesses whether an image is a flat-colour graphic: tiny images qualify outright, and larger ones
 * need 7 of 20 ellipse samples to match the pixel 5 to their right.
 */
#include "imaging/looks_like_graphic.h"

#include <cmath>
#include <numbers>

#include "imaging/image_ops.h"

namespace vexlor {

namespace {

constexpr int kSmallSide = 48;
constexpr int kSamples = 20;
constexpr int kEqualNeeded = 7;  // 35 % of the samples, rounded up
constexpr int kNeighbourStep = 5;

// std::nearbyint rounds halves to even in the default rounding mode.
int RoundHalfEven(double value) { return int(std::nearbyint(value)); }

bool SameColourAsNeighbour(const Image& image, int x, int y) {
  const auto here = ReadPixel(image, x, y);
  const auto there = ReadPixel(image, x + kNeighbourStep, y);
  // XOR masked to the low 24 bits ignores alpha, and a neighbour outside the image fails the test.
  return here && there && ((*here ^ *there) & 0x00FFFFFFu) == 0;
}

}  // namespace

bool LooksLikeGraphic(const Image& image) {
  const int w = image.Width(), h = image.Height();
  if (w <= kSmallSide && h <= kSmallSide) return true;
  if (image.IsEmpty()) return false;
  int equal = 0;
  for (int j = 0; j < kSamples; ++j) {
    const double angle = 2 * std::numbers::pi * j / kSamples;
    // For j = 5 the angle is π/2, which gives x = round(0.9 w) and y = round(0.5 h).
    const int x = RoundHalfEven(w * (0.5 + 0.4 * std::sin(angle)));
    const int y = RoundHalfEven(h * (0.5 - 0.4 * std::cos(angle)));
    if (SameColourAsNeighbour(image, x, y) && ++equal >= kEqualNeeded) return true;
  }
  return false;
}

}  // namespace vexlor
