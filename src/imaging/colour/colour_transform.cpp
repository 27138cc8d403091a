#include "imaging/colour/colour_transform.h"

#include <lcms2.h>

#include <bit>
#include <cstdlib>
#include <list>
#include <mutex>
#include <utility>

namespace vexlor {

namespace {

// Our pixel (0xAARRGGBB in native byte order) as Little CMS names its layout.
constexpr cmsUInt32Number kPixelFormat =
    std::endian::native == std::endian::little ? TYPE_BGRA_8 : TYPE_ARGB_8;
// A grey image's pixel: its grey read from the blue byte, the other three skipped.
constexpr cmsUInt32Number kGreyPixelFormat =
    std::endian::native == std::endian::little
        ? (COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(3))
        : (COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(3) | SWAPFIRST_SH(1) |
           DOSWAP_SH(1));

struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ProfileHandle = std::unique_ptr<void, ProfileCloser>;

ProfileHandle OpenProfile(const IccBytes& bytes) {
  if (bytes.empty()) return ProfileHandle(cmsCreate_sRGBProfile());
  if (!IsWholeIccProfile(bytes)) return nullptr;
  return ProfileHandle(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
}

SharedColourTransform MakeTransform(cmsHPROFILE source, cmsUInt32Number sourceFormat,
                                    cmsHPROFILE target) {
  // The one-pixel cache is the only state a transform changes as it runs; without it, several
  // threads can share one.
  cmsHTRANSFORM transform = cmsCreateTransform(source, sourceFormat, target, kPixelFormat,
                                               INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
  if (transform == nullptr) return nullptr;
  return std::make_shared<const ColourTransform>(transform);
}

// True when the transform leaves every value within one level of where it was: converting
// would change nothing anyone could see.
bool ChangesNothing(const ColourTransform& transform) {
  constexpr unsigned kSteps = 9;
  std::vector<Pixel> samples;
  for (unsigned r = 0; r < kSteps; ++r) {
    for (unsigned g = 0; g < kSteps; ++g) {
      for (unsigned b = 0; b < kSteps; ++b) {
        samples.push_back(
            MakePixel(r * 255 / (kSteps - 1), g * 255 / (kSteps - 1), b * 255 / (kSteps - 1)));
      }
    }
  }
  std::vector<Pixel> converted = samples;
  transform.Apply(converted.data(), converted.size());
  const auto near = [](unsigned a, unsigned b) { return (a > b ? a - b : b - a) <= 1; };
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const Pixel a = samples[i], b = converted[i];
    if (!near(PixelRed(a), PixelRed(b)) || !near(PixelGreen(a), PixelGreen(b)) ||
        !near(PixelBlue(a), PixelBlue(b))) {
      return false;
    }
  }
  return true;
}

SharedColourTransform BuildTransform(const IccBytes& source, const IccBytes& target) {
  const ProfileHandle from = OpenProfile(source);
  const ProfileHandle to = OpenProfile(target);
  if (!from || !to || cmsGetColorSpace(to.get()) != cmsSigRgbData) return nullptr;
  const cmsColorSpaceSignature space = cmsGetColorSpace(from.get());
  if (space != cmsSigRgbData && space != cmsSigGrayData) return nullptr;
  SharedColourTransform transform = MakeTransform(
      from.get(), space == cmsSigGrayData ? kGreyPixelFormat : kPixelFormat, to.get());
  if (!transform || (space == cmsSigRgbData && ChangesNothing(*transform))) return nullptr;
  return transform;
}

// The transforms made so far, newest first; a handful covers every profile a session meets.
class TransformCache {
 public:
  SharedColourTransform Get(const IccBytes& source, const IccBytes& target) {
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->source == source && it->target == target) {
        entries_.splice(entries_.begin(), entries_, it);
        return entries_.front().transform;
      }
    }
    // Built under the lock: two threads meeting a new profile at once build it once.
    entries_.push_front(Entry{source, target, BuildTransform(source, target)});
    if (entries_.size() > kEntries) entries_.pop_back();
    return entries_.front().transform;
  }

 private:
  static constexpr std::size_t kEntries = 8;
  struct Entry {
    IccBytes source;
    IccBytes target;
    SharedColourTransform transform;  // null: nothing to do
  };
  std::mutex mutex_;
  std::list<Entry> entries_;
};

TransformCache& Cache() {
  static TransformCache cache;
  return cache;
}

}  // namespace

ColourTransform::ColourTransform(void* transform) : transform_(transform) {}

ColourTransform::~ColourTransform() { cmsDeleteTransform(transform_); }

void ColourTransform::Apply(Pixel* pixels, std::size_t count) const {
  constexpr std::size_t kRun = 1 << 20;
  for (std::size_t done = 0; done < count; done += kRun) {
    const auto run = cmsUInt32Number(std::min(kRun, count - done));
    cmsDoTransform(transform_, pixels + done, pixels + done, run);
  }
}

SharedColourTransform ColourTransformBetween(const IccBytes& source, const IccBytes& target) {
  if (source == target) return nullptr;
  return Cache().Get(source, target);
}

std::optional<CmykToSrgb> CmykToSrgb::For(const IccBytes& profile) {
  if (IccColourSpace(profile) != "CMYK") return std::nullopt;
  const ProfileHandle from = OpenProfile(profile);
  if (!from || cmsGetColorSpace(from.get()) != cmsSigCmykData) return std::nullopt;
  const ProfileHandle to(cmsCreate_sRGBProfile());
  SharedColourTransform transform = MakeTransform(from.get(), TYPE_CMYK_8, to.get());
  if (!transform) return std::nullopt;
  return CmykToSrgb(std::move(transform));
}

void CmykToSrgb::ConvertRow(std::uint8_t* row, int width, bool inverted) const {
  if (inverted) {
    for (std::size_t i = 0; i < std::size_t(width) * 4; ++i) row[i] = std::uint8_t(255 - row[i]);
  }
  auto* pixels = reinterpret_cast<Pixel*>(row);
  transform_->Apply(pixels, std::size_t(width));
  // The fourth byte still holds the ink's K.
  for (int x = 0; x < width; ++x) pixels[x] |= 0xFF000000u;
}

}  // namespace vexlor
