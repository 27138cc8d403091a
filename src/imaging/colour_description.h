#pragma once
// What an image file says about the meaning of its colour values.

#include <cstdint>
#include <memory>
#include <vector>

namespace vexlor {

// Decoders fill this from the file: its embedded ICC profile, exactly as stored. An image
// without one (or with an empty one) is taken to be sRGB and its values are shown as they are.
struct ColourDescription {
  std::vector<std::uint8_t> iccProfile;

  bool IsEmpty() const { return iccProfile.empty(); }
};

using SharedColourDescription = std::shared_ptr<const ColourDescription>;

}  // namespace vexlor
