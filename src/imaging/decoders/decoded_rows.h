#pragma once
// What the decoders of library-read formats (WebP, AVIF, HEIF, JPEG XL) share at their
// boundary: rows of R, G, B(, A) bytes turned into our pixels, and the file's ICC profile.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "imaging/image.h"

namespace vexlor {

// A file's bytes held by an animation, shared by its copies.
using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// A copy of the data for an animation to keep. May throw std::bad_alloc.
SharedBytes CopyBytes(std::span<const std::uint8_t> data);

// `count` pixels of 8-bit R, G, B, A (4 bytes each) or R, G, B (3 bytes each, made opaque).
void RgbaToPixels(const std::uint8_t* rgba, Pixel* out, int count) noexcept;
void RgbToPixels(const std::uint8_t* rgb, Pixel* out, int count) noexcept;

// In place: a buffer the library filled with R, G, B, A bytes becomes our pixels.
void RgbaToPixelsInPlace(Pixel* pixels, std::size_t count) noexcept;

// The colour description of an embedded ICC profile; none (sRGB) when there is no profile.
SharedColourDescription ColourFromIcc(const std::uint8_t* data, std::size_t size);

}  // namespace vexlor
