#pragma once
// The program's pixel: one 32-bit word.

#include <cstdint>

namespace vexlor {

// A pixel as 0xAARRGGBB in native byte order (B, G, R, A in memory on little-endian machines).
// Images of depth 24 keep the alpha byte at 0xFF, so the buffer can be drawn as opaque RGB.
using Pixel = std::uint32_t;

constexpr Pixel MakePixel(unsigned r, unsigned g, unsigned b, unsigned a = 255) {
  return (Pixel(a) << 24) | (Pixel(r) << 16) | (Pixel(g) << 8) | Pixel(b);
}
constexpr unsigned PixelRed(Pixel p) { return (p >> 16) & 0xFF; }
constexpr unsigned PixelGreen(Pixel p) { return (p >> 8) & 0xFF; }
constexpr unsigned PixelBlue(Pixel p) { return p & 0xFF; }
constexpr unsigned PixelAlpha(Pixel p) { return p >> 24; }

}  // namespace vexlor
