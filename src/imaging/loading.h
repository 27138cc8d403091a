#pragma once
// The loading pipeline: from a path to the image the viewer shows.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/decode_budget.h"
#include "imaging/display_size.h"
#include "imaging/image_records.h"
#include "platform/file_io.h"
#include "platform/temp_file_set.h"

namespace vexlor {

// The settings the pipeline reads.
struct LoadSettings {
  bool LoadWEBPViaDWEBP = true;
  bool DisableSmartShrink = false;
};

// The external WebP converter: the program name and how it is run. Tests replace it.
struct WebpConverter {
  std::string program = "dwebp";
  // Runs the program with the argument vector; true when it could be started.
  std::function<bool(const std::string& program, const std::vector<std::string>& args)> run;
};

struct LoaderEnvironment {
  LoadSettings settings;
  // The sizes of all displays, in device pixels, asked for at each smart shrink.
  std::function<std::vector<DisplaySize>()> displays;
  // The private temporary folder (ending with "/") for WebP conversions; "" when there is none.
  std::string tempFolder;
  WebpConverter webp;
  // Smart shrink may start while the image is still being decoded, on a thread of its own;
  // `displays` must then be safe to call from any thread.
  bool shrinkWhileDecoding = false;
  // An image that smart shrink makes smaller is decoded straight into its shrunk copy where
  // its decoder can (JPEG, PNG, BMP); the file's bytes are kept, and the full-size copy is
  // decoded from them only when it is started or asked for (see DeferredImage).
  bool deferFullImage = false;
  // True once the load's result is no longer wanted: the decoders that check stop early and
  // the load gives none. May be empty; called on the loading thread.
  std::function<bool()> stopRequested{};
  // The profile the shown image is converted to (null: sRGB), asked for once per load after
  // smart shrink; called on the loading thread. Empty: the file's values are shown as they
  // are (colour management off).
  std::function<SharedColourDescription()> outputProfile{};
  // The area in device pixels a new image is first fitted into, asked once per load on the
  // loading thread; empty or none when the image will not be shown fitted. An image whose
  // decoder can decode it at a reduced scale is then first decoded at the smallest one that
  // covers that view, and the shown image is made later (see LoadedImage::FirstViewImage).
  std::function<std::optional<DisplaySize>()> firstView{};
  // The most bytes of pixels this loader's decodes may make (see decode_budget.h): an image
  // whose declared size needs more, whole or shrunk as it would be shown, is not decoded.
  std::uint64_t decodeBudgetBytes = kDecodeBudgetBytes;
};

// A change a caller makes to every image a load makes of its bytes (the shrunk one and the
// full-size copy alike), such as the clipboard's alpha rule.
using ImageAdjustment = void (*)(Image& image);

class ImageLoader {
 public:
  ImageLoader(LoaderEnvironment environment, TempFileSet& temp_files);

  LoaderEnvironment& Environment() { return env_; }

  // The whole pipeline for a file, which is read once: a decode straight into the smart-shrunk
  // size where the decoder can, else the general loader, the icon readers and the WebP
  // converter followed by smart shrink. None when the file does not load or the result is no
  // longer wanted.
  std::optional<LoadedImage> Load(const std::string& path);
  // An image that comes from no file (the clipboard), flattened and smart-shrunk as a file's.
  std::optional<LoadedImage> Adopt(vexlor::Image image);
  // An image file held in memory (pasted): decoded as a file is, straight into its shrunk
  // size where its decoder can, then `adjust`ed when given. None when it does not decode.
  std::optional<LoadedImage> LoadPasted(std::vector<std::uint8_t> bytes, ImageAdjustment adjust);

  // Entry `index` of an ICO or ICNS file, or with -1 the tallest entry; any other file goes
  // to the general loader.
  std::optional<vexlor::Image> LoadIconImage(const std::string& path, int index);
  // A ".webp" file (any case) converted by the external program into a new file of our own in
  // the temporary folder, named "<file name>.XXXXXX.tmp" and deleted at exit.
  std::optional<vexlor::Image> LoadWebpViaDwebp(const std::string& path);

 private:
  bool StopRequested() const;
  // The image decoded at the reduced scale its first view needs, the shown image (and its
  // full-size copy) left to be made from `bytes`; none when the file's decoder has no reduced
  // scale that pays or the image will not be shown fitted.
  std::optional<LoadedImage> DecodeForFirstView(std::shared_ptr<const FileBytes> bytes);
  // The size smart shrink gives an image of the given size (the size itself when it is left).
  DisplaySize ShownSize(int width, int height) const;
  // The shown image decoded straight into its smart-shrunk size, the full-size copy deferred
  // (made from `data`, which `owner` keeps alive).
  std::optional<LoadedImage> DecodeShrunk(ByteSpan data, std::shared_ptr<const void> owner,
                                          ImageAdjustment adjust);
  // The whole image decoded, then smart-shrunk.
  std::optional<LoadedImage> DecodeWhole(const std::string& path, const FileBytes& bytes);
  // The general loader; smart shrink may begin on `shrunkEarly` while it decodes.
  std::optional<vexlor::Image> DecodeGeneral(const FileBytes& bytes,
                                             std::optional<vexlor::Image>& shrunkEarly);
  // The image shown at its full size, or made smaller when it is larger than every display.
  LoadedImage SmartShrink(vexlor::Image image, std::optional<vexlor::Image> shrunkEarly);
  // The shown image converted from its file's colours to the output profile's, the file's own
  // pixels kept as the full-size copy; nothing when the colours already agree.
  void ConvertShownColours(LoadedImage& loaded) const;

  LoaderEnvironment env_;
  TempFileSet& tempFiles_;
};

// Turns an icon object (no drawing surface) into a plain image of the same size: 32-bit
// fully transparent underneath when the icon is 32-bit, else 24-bit.
std::optional<Image> FlattenIconImage(Image icon);

// The size smart shrink gives an image, or none when it is left as it is: only when both sides
// exceed the largest display side D does the image shrink, its shorter side becoming D.
std::optional<DisplaySize> SmartShrinkSize(int width, int height,
                                           const std::vector<DisplaySize>& displays);

// The file's last modification time as local-time seconds, 0 when it cannot be read.
std::int64_t FileDateLocal(const std::string& path);
std::int64_t FileDateLocal(const FileIdentity& identity);

}  // namespace vexlor
