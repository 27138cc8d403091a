// The readers of what a file says about its colours, on arbitrary bytes: JPEG, PNG and TIFF
// structures, and the bytes taken as a profile themselves, which must be used or refused
// without a fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/colour/colour_transform.h"
#include "imaging/colour/embedded_profiles.h"
#include "imaging/colour/file_colours.h"
#include "imaging/colour/image_colours.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexlor;
  const std::span<const std::uint8_t> bytes(data, size);
  const IccBytes jpeg = ReadJpegIccProfile(bytes);
  const IccBytes tiff = ReadTiffIccProfile(bytes);
  if (jpeg.size() > size || tiff.size() > size) std::abort();
  const SharedColourDescription png = PngFileColour(bytes);
  // The bytes as a profile of an image and of a display.
  std::optional<Image> image = Image::Create(4, 2, 24, MakePixel(10, 200, 30));
  image->SetColour(DescriptionOf(IccBytes(bytes.begin(), bytes.end())));
  ConvertImageColours(*image, png);
  if (const std::optional<CmykToSrgb> cmyk =
          CmykToSrgb::For(IccBytes(bytes.begin(), bytes.end()))) {
    std::uint8_t row[8] = {0, 50, 100, 150, 200, 250, 0, 255};
    cmyk->ConvertRow(row, 2, true);
  }
  return 0;
}
