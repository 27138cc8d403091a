/*
 * Turns byte-ordered R, G, B(, A) rows from image libraries into Pixel values through MakePixel,
 * and wraps copied file bytes and ICC profiles in shared pointers. The row converters step through
 * the source 4 or 3 bytes per pixel. The in-place form reads each pixel's four bytes out before
 * overwriting that pixel.
 */
#include "imaging/decoders/decoded_rows.h"

#include <cstring>

namespace vexlor {

void RgbaToPixels(const std::uint8_t* rgba, Pixel* out, int count) noexcept {
  for (int x = 0; x < count; ++x, rgba += 4) out[x] = MakePixel(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void RgbToPixels(const std::uint8_t* rgb, Pixel* out, int count) noexcept {
  for (int x = 0; x < count; ++x, rgb += 3) out[x] = MakePixel(rgb[0], rgb[1], rgb[2]);
}

void RgbaToPixelsInPlace(Pixel* pixels, std::size_t count) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t rgba[4];
    // Copying the bytes in memory order reads them as the library wrote them, whatever layout
    // MakePixel then gives the same slot.
    std::memcpy(rgba, &pixels[i], sizeof(rgba));
    pixels[i] = MakePixel(rgba[0], rgba[1], rgba[2], rgba[3]);
  }
}

SharedBytes CopyBytes(std::span<const std::uint8_t> data) {
  return std::make_shared<const std::vector<std::uint8_t>>(data.begin(), data.end());
}

SharedColourDescription ColourFromIcc(const std::uint8_t* data, std::size_t size) {
  // A null pointer or a zero size both give a null description.
  if (data == nullptr || size == 0) return nullptr;
  auto colour = std::make_shared<ColourDescription>();
  colour->iccProfile.assign(data, data + size);
  return colour;
}

}  // namespace vexlor
