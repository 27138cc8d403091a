#pragma once
// Conversions of our pixels from one ICC profile to another over Little CMS, made once per pair
// of profiles and shared by every thread that converts.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/colour/embedded_profiles.h"
#include "imaging/image.h"

namespace vexlor {

class ColourTransform {
 public:
  // Wraps a Little CMS transform (cmsHTRANSFORM), which it deletes.
  explicit ColourTransform(void* transform);
  ~ColourTransform();
  ColourTransform(const ColourTransform&) = delete;
  ColourTransform& operator=(const ColourTransform&) = delete;

  // Converts `count` pixels in place; their alpha is left as it is. Safe to call on several
  // threads at once.
  void Apply(Pixel* pixels, std::size_t count) const;

 private:
  void* transform_;
};

using SharedColourTransform = std::shared_ptr<const ColourTransform>;

// The conversion of pixels meant in `source` to `target` (either empty: sRGB), or null when
// there is nothing to do: the two profiles give the same values (sRGB to sRGB), or a profile
// is unusable (broken, not RGB or grey, or not one Little CMS can build a transform from), in
// which case the image is shown as if it were untagged. A grey source profile reads the blue
// byte of each pixel (grey images hold equal channels). Made once per pair and cached.
SharedColourTransform ColourTransformBetween(const IccBytes& source, const IccBytes& target);

// Converts CMYK rows as a JPEG decoder reads them (four bytes a pixel, in place) to sRGB
// pixels by the file's CMYK profile.
class CmykToSrgb {
 public:
  // None when the profile is not a usable CMYK profile.
  static std::optional<CmykToSrgb> For(const IccBytes& profile);
  // `inverted` for Adobe's files, where 255 is no ink.
  void ConvertRow(std::uint8_t* row, int width, bool inverted) const;

 private:
  explicit CmykToSrgb(SharedColourTransform transform) : transform_(std::move(transform)) {}
  SharedColourTransform transform_;
};

}  // namespace vexlor
