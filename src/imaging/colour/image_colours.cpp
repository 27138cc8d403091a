/*
 * Converts a decoded image's pixels from the colours of its own ICC profile to a target's, reading
 * a missing description as the empty profile, which stands for sRGB. TransformFor is the only
 * gate: it refuses empty and animated images and otherwise asks ColourTransformBetween for a
 * transform, so ColoursDiffer and ConvertImageColours agree on when there is work.
 * ConvertImageColours changes the pixels in place and only then records the target. InSrgb
 * converts a copy, leaving the caller's image untouched.
 */
#include "imaging/colour/image_colours.h"

#include <system_error>
#include <thread>

#include "imaging/colour/colour_transform.h"

namespace vexlor {

namespace {

// Below this a second thread costs about what it saves.
constexpr std::size_t kPixelsForTwoThreads = 256 * 1024;

const IccBytes& ProfileOf(const SharedColourDescription& colour) {
  // An empty profile, the same meaning an empty ColourDescription has.
  static const IccBytes kSrgb;
  return colour ? colour->iccProfile : kSrgb;
}

void ApplyOnTwoThreads(const ColourTransform& transform, Image& image) {
  Pixel* pixels = image.Pixels();
  const std::size_t count = image.PixelCount();
  // Example: a 512 by 512 image has 262,144 pixels, exactly the threshold, so it is split; one
  // pixel fewer runs on this thread alone.
  if (count < kPixelsForTwoThreads) return transform.Apply(pixels, count);
  // The other thread takes the second half, which gets the odd pixel when the count is odd.
  const std::size_t half = count / 2;
  try {
    std::thread other([&] { transform.Apply(pixels + half, count - half); });
    transform.Apply(pixels, half);
    other.join();
  } catch (const std::system_error&) {
    // std::thread throws before the other half has started and before this thread's half runs, so
    // both halves are converted here, one after the other.
    transform.Apply(pixels + half, count - half);
    transform.Apply(pixels, half);
  }
}

SharedColourTransform TransformFor(const Image& image, const SharedColourDescription& target) {
  if (image.IsEmpty() || image.IsAnimated()) return nullptr;
  return ColourTransformBetween(ProfileOf(image.Colour()), ProfileOf(target));
}

}  // namespace

bool ColoursDiffer(const Image& image, const SharedColourDescription& target) {
  return TransformFor(image, target) != nullptr;
}

bool ConvertImageColours(Image& image, const SharedColourDescription& target) {
  const SharedColourTransform transform = TransformFor(image, target);
  if (!transform) return false;
  ApplyOnTwoThreads(*transform, image);
  image.SetColour(target);
  return true;
}

const Image* InSrgb(const Image& image, std::optional<Image>& converted) {
  // A null target means sRGB, so no transform means the image serves as it is.
  if (!ColoursDiffer(image, nullptr)) return &image;
  converted = image.Copy();
  // A failed Copy leaves `converted` empty, which InSrgb passes on as null.
  if (!converted) return nullptr;
  ConvertImageColours(*converted, nullptr);
  return &*converted;
}

}  // namespace vexlor
