#include "support/colour_profiles.h"

#include <lcms2.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

namespace vexlor::testing {

namespace {

// The profile's bytes, with the header's creation date (bytes 24 to 35, which lcms sets to the
// time of saving) cleared, so that the same profile made twice has the same bytes.
IccBytes Saved(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  IccBytes bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  if (bytes.size() >= 36) std::fill(bytes.begin() + 24, bytes.begin() + 36, 0);
  return bytes;
}

// sRGB's tone curve, as IEC 61966-2-1 defines it (lcms parametric type 4).
cmsToneCurve* SrgbCurve() {
  const cmsFloat64Number parameters[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
  return cmsBuildParametricToneCurve(nullptr, 4, parameters);
}

// Fills the CMYK profile's table: device CMYK in, Lab (lcms's 16-bit encoding) out.
int SampleSwappedInks(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
  const double rgb[3] = {(1 - m) * (1 - k), (1 - c) * (1 - k), (1 - y) * (1 - k)};
  cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), rgb, out, 1);
  return 1;
}

}  // namespace

IccBytes CmykProfileSwappingCyanAndMagenta() {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM toLab =
      cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_16, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsPipeline* table = cmsPipelineAlloc(nullptr, 4, 3);
  cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
  cmsStageSampleCLut16bit(grid, SampleSwappedInks, toLab, 0);
  // A v4 table runs through curves on both sides of its grid; these leave the values as they are.
  cmsPipelineInsertStage(table, cmsAT_BEGIN, cmsStageAllocToneCurves(nullptr, 4, nullptr));
  cmsPipelineInsertStage(table, cmsAT_END, grid);
  cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsWriteTag(profile, cmsSigAToB0Tag, table);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipelineFree(table);
  cmsDeleteTransform(toLab);
  cmsCloseProfile(lab);
  cmsCloseProfile(srgb);
  return Saved(profile);
}

IccBytes ColordProfile(const std::string& name) {
  std::ifstream file("/usr/share/color/icc/colord/" + name + ".icc", std::ios::binary);
  return IccBytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

IccBytes ChannelSwappingProfile() {
  const cmsCIExyY white{0.3127, 0.3290, 1.0};  // D65, as sRGB
  const cmsCIExyYTRIPLE primaries{
      {0.3000, 0.6000, 1.0}, {0.6400, 0.3300, 1.0}, {0.1500, 0.0600, 1.0}};
  cmsToneCurve* curve = SrgbCurve();
  cmsToneCurve* curves[3] = {curve, curve, curve};
  IccBytes bytes = Saved(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(curve);
  return bytes;
}

IccBytes GreyProfile(double gamma) {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
  IccBytes bytes = Saved(cmsCreateGrayProfile(cmsD50_xyY(), curve));
  cmsFreeToneCurve(curve);
  return bytes;
}

SharedColourDescription Described(const IccBytes& profile) {
  return std::make_shared<const ColourDescription>(ColourDescription{profile});
}

}  // namespace vexlor::testing
