/*
 * Turns what a file says about its colours into a shared description holding an RGB or grey ICC
 * profile. JPEG and TIFF pass their embedded profile through DescriptionOf. PNG prefers iCCP, and
 * otherwise builds a profile with Little CMS from gAMA (and, for colour images, cHRM).
 * EmbeddableProfile hands back only RGB profiles for writing.
 */
#include "imaging/colour/file_colours.h"

#include <lcms2.h>

#include <memory>

namespace vexlor {

namespace {

struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct CurveFreer {
  void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};

// The first call only asks for the size; the second writes into a buffer of that size. A failure
// at either step gives empty bytes.
IccBytes SaveProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  if (profile == nullptr || !cmsSaveProfileToMem(profile, nullptr, &size) || size == 0) return {};
  IccBytes bytes(size);
  if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) return {};
  bytes.resize(size);
  return bytes;
}

cmsCIExyY Chromaticity(const std::array<std::uint32_t, 8>& values, std::size_t pair) {
  // PNG stores x and y times 100000, so 31270 becomes 0.3127. Pair 0 is the white point and pairs
  // 1 to 3 are red, green and blue; Y is fixed at 1.
  return cmsCIExyY{values[pair * 2] / 100000.0, values[pair * 2 + 1] / 100000.0, 1.0};
}

}  // namespace

SharedColourDescription DescriptionOf(IccBytes profile) {
  // Our pixels are RGB (grey images hold equal channels): a profile of any other space does
  // not describe them.
  const std::string_view space = IccColourSpace(profile);
  if (!IsWholeIccProfile(profile) || (space != "RGB " && space != "GRAY")) return nullptr;
  return std::make_shared<const ColourDescription>(ColourDescription{std::move(profile)});
}

SharedColourDescription JpegFileColour(std::span<const std::uint8_t> file) {
  return DescriptionOf(ReadJpegIccProfile(file));
}

SharedColourDescription TiffFileColour(std::span<const std::uint8_t> file) {
  return DescriptionOf(ReadTiffIccProfile(file));
}

SharedColourDescription PngFileColour(std::span<const std::uint8_t> file) {
  PngColourChunks chunks = ReadPngColourChunks(file);
  if (!chunks.iccProfile.empty()) return DescriptionOf(std::move(chunks.iccProfile));
  // An sRGB chunk, or no gAMA, gives no description, so the image is treated as untagged.
  if (chunks.srgb || !chunks.gamma) return nullptr;
  return DescriptionOf(ProfileFromGammaAndChromaticities(chunks));
}

const IccBytes* EmbeddableProfile(const Image& image) {
  const SharedColourDescription& colour = image.Colour();
  // Grey profiles describe a grey image's pixels but are not handed out for embedding; only an RGB
  // profile is.
  if (!colour || IccColourSpace(colour->iccProfile) != "RGB ") return nullptr;
  return &colour->iccProfile;
}

IccBytes ProfileFromGammaAndChromaticities(const PngColourChunks& chunks) {
  // A grey image needs only gAMA, but a colour image also needs cHRM for its primaries.
  if (!chunks.gamma || *chunks.gamma == 0 || (!chunks.grey && !chunks.chromaticities)) return {};
  // gAMA is the exponent the values were encoded with; the curve decodes them.
  const std::unique_ptr<cmsToneCurve, CurveFreer> curve(
      cmsBuildGamma(nullptr, 100000.0 / *chunks.gamma));
  if (!curve) return {};
  if (chunks.grey) {
    const std::unique_ptr<void, ProfileCloser> profile(
        cmsCreateGrayProfile(cmsD50_xyY(), curve.get()));
    return SaveProfile(profile.get());
  }
  const std::array<std::uint32_t, 8>& values = *chunks.chromaticities;
  const cmsCIExyY white = Chromaticity(values, 0);
  const cmsCIExyYTRIPLE primaries{Chromaticity(values, 1), Chromaticity(values, 2),
                                  Chromaticity(values, 3)};
  // A y of 0 or less cannot describe a colour, so such values yield no profile.
  if (white.y <= 0 || primaries.Red.y <= 0 || primaries.Green.y <= 0 || primaries.Blue.y <= 0)
    return {};
  cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
  const std::unique_ptr<void, ProfileCloser> profile(
      cmsCreateRGBProfile(&white, &primaries, curves));
  return SaveProfile(profile.get());
}

}  // namespace vexlor
