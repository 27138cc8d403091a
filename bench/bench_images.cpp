/*
 * Builds two synthetic images for the benchmarks, with the same pixels on every run. MakePhoto
 * computes each pixel from sines and cosines of its position plus noise from a fixed-seed xorshift
 * generator, clamped to 0–255 per channel. MakeScreenshot starts from a solid desktop colour and
 * draws a taskbar, a document window and an overlapping editor window through a Painter. The
 * Painter owns one seeded Random, and its glyph table is built from that same generator. Each
 * random draw therefore follows a fixed order, so reordering any call changes every later pixel.
 */
#include "bench_images.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vexlor::bench {

Image MakePhoto(int width, int height, int noise_amplitude, bool with_alpha) {
  // Every pixel is written by the loops below, so the buffer needs no initial fill; the depth is
  // 32 bits with alpha and 24 without.
  auto image = Image::CreateUninitialised(width, height, with_alpha ? 32 : 24);
  if (!image) return Image();
  // Fixed seed, with three draws per pixel in row order (r, g, b), so the noise pattern also
  // depends on the width.
  std::uint32_t state = 12345;
  auto noise = [&state](int amplitude) {
    // Xorshift32 step; from a non-zero seed the state never becomes zero.
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    // Maps the state into [-amplitude, amplitude]: for amplitude 20, state % 41 lies in 0..40,
    // minus 20; amplitude 0 gives 0 every time.
    return int(state % unsigned(2 * amplitude + 1)) - amplitude;
  };
  // Clamps before truncating, so out-of-range sums saturate and fractions drop: 254.9 becomes 254,
  // -3 becomes 0.
  auto channel = [](double v) { return unsigned(std::clamp(v, 0.0, 255.0)); };
  // Two pi over the size, so x * fx spans one full period across the width; the multipliers below
  // set how many waves fit.
  const double fx = 6.2831853 / width, fy = 6.2831853 / height;
  for (int y = 0; y < height; ++y) {
    Pixel* row = image->Row(y);
    const double wave_y = std::cos(y * fy * 2.3);
    for (int x = 0; x < width; ++x) {
      // Stays within 100 ± 60 before the per-channel terms are added.
      const double base = 100 + 60 * std::sin(x * fx * 3.1) * wave_y;
      const unsigned r = channel(base + 40 * std::sin((x + y) * fx * 5) + noise(noise_amplitude));
      const unsigned g =
          channel(base + 30 * std::cos(x * fx * 7 - y * fy) + noise(noise_amplitude));
      const unsigned b = channel(base - 20 * wave_y + noise(noise_amplitude));
      // One sine period across the width: 127 at x = 0, 255 at a quarter, 0 at three quarters.
      const unsigned a = with_alpha ? channel(255 * (0.5 + 0.5 * std::sin(x * fx))) : 255;
      row[x] = MakePixel(r, g, b, a);
    }
  }
  return std::move(*image);
}

namespace {

// Xorshift32 generator shared by everything the Painter draws.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed) {}
  // 0 to n - 1.
  int Below(int n) {
    state_ ^= state_ << 13, state_ ^= state_ >> 17, state_ ^= state_ << 5;
    // n must be positive, since a zero modulus is undefined.
    return int(state_ % unsigned(n));
  }

 private:
  std::uint32_t state_;
};

// Each glyph is a 7 x 13 cell of coverage values, stored row by row.
constexpr int kGlyphWidth = 7;
constexpr int kGlyphHeight = 13;
constexpr int kGlyphCount = 60;
using Glyph = std::array<std::uint8_t, kGlyphWidth * kGlyphHeight>;  // coverage 0-255

// Glyphs of two to four strokes, with a soft edge of lower coverage beside each stroke.
std::vector<Glyph> MakeGlyphs(Random& random) {
  std::vector<Glyph> glyphs(kGlyphCount);
  for (Glyph& glyph : glyphs) {
    glyph.fill(0);
    // Two to four strokes per glyph.
    const int strokes = 2 + random.Below(3);
    for (int s = 0; s < strokes; ++s) {
      const int kind = random.Below(3);
      // Strokes start on row 1 or row 4 and all end by row 10, which leaves row 0 and rows 11–12
      // for soft edges only.
      const int top = random.Below(2) ? 1 : 4;  // an ascender or the x-height
      if (kind == 0) {                          // vertical
        // Column 1..5, keeping columns 0 and 6 free for the soft edge.
        const int x = 1 + random.Below(kGlyphWidth - 2);
        for (int y = top; y <= 10; ++y) glyph[std::size_t(y * kGlyphWidth + x)] = 255;
      } else if (kind == 1) {  // horizontal
        const int y = top + random.Below(11 - top);
        for (int x = 1; x < kGlyphWidth - 1; ++x) glyph[std::size_t(y * kGlyphWidth + x)] = 255;
      } else {  // diagonal
        for (int y = 4; y <= 10; ++y) {
          // The diagonal always runs from the x-height, ignoring top: x is 1 at y = 4, 3 at y = 7
          // (1 + 3*4/6) and 5 at y = 10.
          const int x = 1 + (y - 4) * (kGlyphWidth - 3) / 6;
          glyph[std::size_t(y * kGlyphWidth + x)] = 255;
        }
      }
    }
    // Reads neighbours from glyph and writes into soft, so new edge pixels never spawn further
    // edges.
    Glyph soft = glyph;
    for (int y = 0; y < kGlyphHeight; ++y) {
      for (int x = 0; x < kGlyphWidth; ++x) {
        if (glyph[std::size_t(y * kGlyphWidth + x)]) continue;
        const bool beside =
            (x > 0 && glyph[std::size_t(y * kGlyphWidth + x - 1)] == 255) ||
            (x + 1 < kGlyphWidth && glyph[std::size_t(y * kGlyphWidth + x + 1)] == 255);
        const bool above_below =
            (y > 0 && glyph[std::size_t((y - 1) * kGlyphWidth + x)] == 255) ||
            (y + 1 < kGlyphHeight && glyph[std::size_t((y + 1) * kGlyphWidth + x)] == 255);
        // A horizontal neighbour wins over a vertical one: 110 beside a stroke, 50 above or below
        // it.
        if (beside)
          soft[std::size_t(y * kGlyphWidth + x)] = 110;
        else if (above_below)
          soft[std::size_t(y * kGlyphWidth + x)] = 50;
      }
    }
    glyph = soft;
  }
  return glyphs;
}

// Rounded linear mix per channel; coverage 110 of black over white gives (255*145 + 127) / 255 =
// 145.
Pixel Blend(Pixel background, Pixel ink, unsigned coverage) {
  auto mix = [coverage](unsigned b, unsigned i) {
    return (b * (255 - coverage) + i * coverage + 127) / 255;
  };
  return MakePixel(mix(PixelRed(background), PixelRed(ink)),
                   mix(PixelGreen(background), PixelGreen(ink)),
                   mix(PixelBlue(background), PixelBlue(ink)));
}

class Painter {
 public:
  // random_ is declared before glyphs_, so it is constructed before MakeGlyphs draws from it;
  // swapping the two members would read an unset generator.
  Painter(Image& image, std::uint32_t seed)
      : image_(image), random_(seed), glyphs_(MakeGlyphs(random_)) {}

  // Callers draw from the same generator, so their draws interleave with the Painter's.
  Random& random() { return random_; }

  // Clips to the image, so rectangles that are off-image, negative or partly outside draw only
  // their visible part; w or h of zero or less draws nothing.
  void Fill(int x, int y, int w, int h, Pixel colour) {
    for (int row = std::max(y, 0); row < std::min(y + h, image_.Height()); ++row) {
      Pixel* pixels = image_.Row(row);
      for (int col = std::max(x, 0); col < std::min(x + w, image_.Width()); ++col)
        pixels[col] = colour;
    }
  }

  // One-pixel border drawn as four clipped lines; the corners are painted twice.
  void Frame(int x, int y, int w, int h, Pixel colour) {
    Fill(x, y, w, 1, colour);
    Fill(x, y + h - 1, w, 1, colour);
    Fill(x, y, 1, h, colour);
    Fill(x + w - 1, y, 1, h, colour);
  }

  // One glyph with its top-left corner at (x, y), over whatever is there.
  void Glyph(int x, int y, int index, Pixel ink) {
    // index is not checked and must be below kGlyphCount.
    const auto& glyph = glyphs_[std::size_t(index)];
    for (int gy = 0; gy < kGlyphHeight; ++gy) {
      // Rows and columns are clipped one by one, so a glyph at an edge draws its visible part.
      if (y + gy < 0 || y + gy >= image_.Height()) continue;
      Pixel* pixels = image_.Row(y + gy);
      for (int gx = 0; gx < kGlyphWidth; ++gx) {
        const unsigned coverage = glyph[std::size_t(gy * kGlyphWidth + gx)];
        if (coverage == 0 || x + gx < 0 || x + gx >= image_.Width()) continue;
        pixels[x + gx] = Blend(pixels[x + gx], ink, coverage);
      }
    }
  }

  // Words of random glyphs from x up to at most `width` pixels; returns where the text ends.
  int Text(int x, int y, int width, Pixel ink) {
    int at = x;
    while (true) {
      // A word of 2 to 9 letters; the draw is made even when the word does not fit.
      const int letters = 2 + random_.Below(8);
      // Stops before a word that would pass x + width; if the first word does not fit, nothing is
      // drawn and x is returned.
      if (at + letters * kGlyphWidth > x + width) break;
      for (int i = 0; i < letters; ++i, at += kGlyphWidth)
        Glyph(at, y, random_.Below(kGlyphCount), ink);
      // Gap between words, included in the returned end.
      at += 5;
      // One chance in nine of ending the line early after each word.
      if (random_.Below(9) == 0) break;
    }
    return at;
  }

  void Icon(int x, int y, int size) {
    static const Pixel kColours[] = {MakePixel(220, 80, 60),   MakePixel(60, 140, 220),
                                     MakePixel(90, 180, 90),   MakePixel(240, 190, 50),
                                     MakePixel(150, 100, 200), MakePixel(120, 120, 120)};
    const Pixel colour = kColours[random_.Below(6)];
    Fill(x, y, size, size, colour);
    // The border is the fill colour mixed with black at coverage 90, about 65 % of the colour.
    Frame(x, y, size, size, Blend(colour, MakePixel(0, 0, 0), 90));
    // White centre half the size: size 20 gives a 10 x 10 square at offset 5.
    Fill(x + size / 4, y + size / 4, size / 2, size / 2, MakePixel(255, 255, 255));
  }

  // A window: frame, title bar with its title, a toolbar of buttons, and a status bar; the
  // client area between them is returned through the out parameters.
  void Window(int x, int y, int w, int h, Pixel title_bar, Pixel title_ink, int* client_top,
              int* client_bottom) {
    // Later fills overwrite earlier ones, and the outer frame is drawn last so it stays on top.
    Fill(x, y, w, h, MakePixel(255, 255, 255));
    Fill(x, y, w, 32, title_bar);
    Text(x + 12, y + 10, w / 3, title_ink);
    for (int i = 0; i < 3; ++i) Frame(x + w - 30 - 28 * i, y + 8, 16, 16, title_ink);
    Fill(x, y + 32, w, 40, MakePixel(243, 243, 243));
    // Buttons 36 apart, stopping once a button's right edge would reach w: for w = 200, i = 4 ends
    // at 182 and i = 5 would end at 218, so five are drawn.
    for (int i = 0; i < 14 && 10 + 36 * i + 28 < w; ++i) {
      Frame(x + 10 + 36 * i, y + 38, 28, 28, MakePixel(192, 192, 192));
      Icon(x + 14 + 36 * i, y + 42, 20);
    }
    // A separator on row y + 72, which is why the client area starts at y + 73.
    Fill(x, y + 72, w, 1, MakePixel(200, 200, 200));
    Fill(x, y + h - 24, w, 24, MakePixel(236, 236, 236));
    Text(x + 8, y + h - 19, w / 2, MakePixel(80, 80, 80));
    Frame(x, y, w, h, MakePixel(136, 136, 136));
    *client_top = y + 73;
    *client_bottom = y + h - 24;
  }

 private:
  Image& image_;
  Random random_;
  std::vector<std::array<std::uint8_t, kGlyphWidth * kGlyphHeight>> glyphs_;
};

}  // namespace

Image MakeScreenshot(int width, int height) {
  auto created = Image::Create(width, height, 24, MakePixel(59, 66, 82));
  if (!created) return Image();
  Image image = std::move(*created);
  // Fixed seed, so the glyphs and every random choice repeat on each run.
  Painter paint(image, 2024);

  // Taskbar with icons and a clock.
  paint.Fill(0, height - 40, width, 40, MakePixel(46, 52, 64));
  for (int i = 0; i < 12; ++i) paint.Icon(8 + 40 * i, height - 34, 28);
  paint.Text(width - 90, height - 27, 80, MakePixel(236, 239, 244));

  // A document window: a sidebar of names, then paragraphs.
  int top = 0, bottom = 0;
  // For 1920 x 1080 this gives 60, 54, 1097 and 756.
  const int ax = width / 32, ay = height / 20, aw = width * 4 / 7, ah = height * 7 / 10;
  paint.Window(ax, ay, aw, ah, MakePixel(221, 221, 221), MakePixel(40, 40, 40), &top, &bottom);
  paint.Fill(ax + 1, top, 240, bottom - top, MakePixel(240, 240, 240));
  paint.Fill(ax + 241, top, 1, bottom - top, MakePixel(210, 210, 210));
  // Rows 22 apart while a 16-pixel line still fits above bottom; the fourth row is highlighted.
  for (int y = top + 8, i = 0; y + 16 < bottom; y += 22, ++i) {
    if (i == 3) paint.Fill(ax + 1, y - 4, 240, 22, MakePixel(200, 220, 245));
    paint.Icon(ax + 10, y - 1, 14);
    paint.Text(ax + 32, y, 200, MakePixel(30, 30, 30));
  }
  for (int y = top + 16; y + 16 < bottom; y += 18) {
    // The draw is consumed even when the line is skipped.
    if (paint.random().Below(7) == 0) continue;  // a paragraph break
    paint.Text(ax + 262, y, aw - 290, MakePixel(20, 20, 20));
  }

  // A code editor in front, partly covering it: line numbers, indented coloured text.
  const int bx = width * 15 / 32, by = height * 3 / 10, bw = width * 1 / 2, bh = height * 6 / 10;
  // top and bottom are overwritten with the editor's client area.
  paint.Window(bx, by, bw, bh, MakePixel(52, 101, 164), MakePixel(255, 255, 255), &top, &bottom);
  paint.Fill(bx + 1, top, 48, bottom - top, MakePixel(245, 245, 245));
  const Pixel syntax[] = {MakePixel(0, 0, 0), MakePixel(0, 0, 160), MakePixel(160, 30, 30),
                          MakePixel(0, 120, 0)};
  for (int y = top + 6, line = 0, indent = 0; y + 16 < bottom; y += 17, ++line) {
    paint.Text(bx + 10, y, 30, MakePixel(140, 140, 140));
    // The indent moves by -1, 0 or +1, kept within 0..5 and 28 pixels per level.
    indent = std::clamp(indent + paint.random().Below(3) - 1, 0, 5);
    int at = bx + 60 + indent * 28;
    for (int piece = 0; piece < 4 && at < bx + bw - 60; ++piece) {
      // Each piece gets half the width left before 20 pixels from the right edge, and starts where
      // the previous one ended.
      at = paint.Text(at, y, (bx + bw - 20 - at) / 2, syntax[paint.random().Below(4)]);
    }
  }
  return image;
}

}  // namespace vexlor::bench
