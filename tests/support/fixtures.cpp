/*
 * Builds deterministic test images and compares images channel by channel. Each maker starts from
 * Blank, which reports a failed allocation to gtest and returns an empty Image, so the pixel loops
 * then run zero times.
 */
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "imaging/image_ops.h"

namespace vexlor::testing {

namespace {

Image Blank(int width, int height, int depth) {
  auto image = Image::Create(width, height, depth, 0);
  if (!image) {
    ADD_FAILURE() << "cannot make a " << width << "x" << height << " image";
    return Image();
  }
  return std::move(*image);
}

// Maps 0 to range-1 onto 0 to 255: with range 5, value 2 gives 127. A range of 0 or 1 gives 0
// rather than dividing by zero.
unsigned Scale(int value, int range) {
  return range <= 1 ? 0u : unsigned(value * 255 / (range - 1));
}

// A small, fast, deterministic generator (xorshift32).
struct Noise {
  std::uint32_t state;
  int Next(int amplitude) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The result lies between -amplitude and amplitude: with amplitude 6, the state modulo 13
    // minus 6.
    return int(state % unsigned(2 * amplitude + 1)) - amplitude;
  }
};

unsigned Clamp255(double v) { return unsigned(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

Image MakeGradientImage(int width, int height, int depth) {
  Image image = Blank(width, height, depth);
  for (int y = 0; y < image.Height(); ++y) {
    Pixel* row = image.Row(y);
    for (int x = 0; x < image.Width(); ++x) {
      // Alpha follows the same ramp as red, so at depth 32 it runs from 0 to 255 across the width.
      const unsigned alpha = depth == 32 ? Scale(x, width) : 255;
      row[x] =
          MakePixel(Scale(x, width), Scale(y, height), Scale(x + y, width + height - 1), alpha);
    }
  }
  return image;
}

Image MakePhotoLikeImage(int width, int height, std::uint32_t seed) {
  Image image = Blank(width, height, 24);
  // Multiplying by a large odd constant spreads nearby seeds apart. The +1 turns seed 0 into state
  // 1, because xorshift never leaves a zero state.
  Noise noise{seed * 2654435761u + 1};
  // Gives one full sine period per image width and height; the max with 1 keeps a zero size from
  // dividing by zero.
  const double fx = 6.2831853 / std::max(width, 1), fy = 6.2831853 / std::max(height, 1);
  for (int y = 0; y < image.Height(); ++y) {
    Pixel* row = image.Row(y);
    for (int x = 0; x < image.Width(); ++x) {
      const double r = 128 + 90 * std::sin(x * fx * 1.3 + 0.5) * std::cos(y * fy * 0.7);
      const double g = 120 + 80 * std::cos((x + y) * fx * 0.9);
      const double b = 100 + 70 * std::sin(y * fy * 1.7 + x * fx * 0.3);
      // Each channel takes its own noise draw, in the fixed order r, g, b, so the same seed
      // repeats every pixel.
      row[x] = MakePixel(Clamp255(r + noise.Next(6)), Clamp255(g + noise.Next(6)),
                         Clamp255(b + noise.Next(6)));
    }
  }
  return image;
}

Image MakeStripesImage(int width, int height, int depth, const std::vector<Pixel>& colours,
                       int stripe) {
  Image image = Blank(width, height, depth);
  // No colours or a stripe narrower than 1 leaves the blank image as it is.
  if (colours.empty() || stripe < 1) return image;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      WritePixel(image, x, y, colours[std::size_t(x / stripe) % colours.size()]);
    }
  }
  return image;
}

int MaxChannelDifference(const Image& a, const Image& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int worst = 0;
  for (std::size_t i = 0; i < a.PixelCount(); ++i) {
    // All four bytes are compared, alpha included; images of different sizes return -1 before any
    // pixel is read.
    for (int shift = 0; shift < 32; shift += 8) {
      const int ca = int((a.Pixels()[i] >> shift) & 0xFF),
                cb = int((b.Pixels()[i] >> shift) & 0xFF);
      worst = std::max(worst, std::abs(ca - cb));
    }
  }
  return worst;
}

double MeanChannelDifference(const Image& a, const Image& b) {
  // Mismatched or empty images give 1e9 so that any tolerance check fails; only the three low
  // bytes are summed.
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelCount() == 0) return 1e9;
  double total = 0;
  for (std::size_t i = 0; i < a.PixelCount(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      total +=
          std::abs(int((a.Pixels()[i] >> shift) & 0xFF) - int((b.Pixels()[i] >> shift) & 0xFF));
    }
  }
  // Divides by three channels per pixel, giving the mean difference of a single channel.
  return total / (3.0 * double(a.PixelCount()));
}

Image CompositedOverWhite(const Image& image) {
  Image out = Blank(image.Width(), image.Height(), 24);
  for (std::size_t i = 0; i < out.PixelCount(); ++i)
    out.Pixels()[i] = CompositeOverWhite(image.Pixels()[i]);
  return out;
}

}  // namespace vexlor::testing
