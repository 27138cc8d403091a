/*
 * Turns a file path, or bytes held in memory, into a LoadedImage. Load tries three routes in
 * order: a reduced-scale decode for the first view, with the shown image left pending; a decode
 * straight into the smart-shrunk size, with the full-size copy deferred; and a whole decode
 * (general loader, icon readers, WebP converter) followed by SmartShrink. Conversion to the output
 * profile comes last. The file's bytes are held through shared pointers, so the deferred decodes
 * can still read them after the load returns. The free functions give the smart-shrink size,
 * flatten icons and compute local-time file dates.
 */
#include "imaging/loading.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "imaging/colour/image_colours.h"
#include "imaging/decode_progress.h"
#include "imaging/decoders/decoders.h"
#include "imaging/decoders/decoder_chain.h"
#include "imaging/exif_orientation.h"
#include "imaging/first_view.h"
#include "imaging/general_loader.h"
#include "imaging/icns_reader.h"
#include "imaging/ico_reader.h"
#include "imaging/image_ops.h"
#include "imaging/resample.h"
#include "imaging/shrink_while_decoding.h"
#include "imaging/shrinkable_image.h"
#include "platform/file_io.h"
#include "platform/run_program.h"
#include "platform/start_trace.h"
#include "platform/unique_file.h"
#include "text/ascii.h"
#include "text/file_extension.h"

namespace vexlor {

namespace {

// The text after the last '/', or the whole path when there is none; "/a/b.webp" gives "b.webp".
std::string FileNamePart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Tells a decoder when its result is no longer wanted.
class StopWhen final : public DecodeProgress {
 public:
  // Only a reference to the function is held, so that function must outlive the observer. Every
  // use here passes a lambda parameter or env_.stopRequested.
  explicit StopWhen(const std::function<bool()>& stop) : stop_(stop) {}
  void ImageCreated(const Image&) noexcept override {}
  void RowsDone(int) noexcept override {}
  bool StopRequested() const noexcept override { return stop_(); }

 private:
  const std::function<bool()>& stop_;
};

bool IsIconFile(ByteSpan file) {
  // A file counts as an icon when either reader finds at least one entry.
  return CountIcoEntriesIn(file) > 0 || CountIcnsImagesIn(file) > 0;
}

// Entry `index` of an ICO or ICNS file, or with -1 the tallest entry; none for other files.
std::optional<Image> DecodeIcon(ByteSpan file, int index) {
  // ICO is checked before ICNS. When an ICO file has an index out of range, the result is none and
  // the ICNS reader is not tried.
  if (const int count = CountIcoEntriesIn(file); count > 0) {
    if (index == -1) return DecodeTallestIcoEntry(file);
    return index >= 0 && index < count ? DecodeIcoEntryFrom(file, index) : std::nullopt;
  }
  if (const int count = CountIcnsImagesIn(file); count > 0) {
    if (index == -1) return DecodeTallestIcnsImage(file);
    return index >= 0 && index < count ? DecodeIcnsImageFrom(file, index) : std::nullopt;
  }
  return std::nullopt;
}

// The full-size copy of an image shown otherwise (shrunk or converted), made from the bytes
// kept (`owner` keeps `image` alive) the way a load without shrinking decodes them: a file
// changed on disk since cannot make it differ from what is shown.
DeferredImage FullSizeLater(std::shared_ptr<const void> owner, ByteSpan image,
                            ImageAdjustment adjust) {
  // The lambda captures `owner`, which keeps the bytes that `image` spans alive for as long as the
  // deferred decode may run.
  return DeferredImage::Later(
      [owner = std::move(owner), image, adjust](const std::function<bool()>& stop) {
        TraceStartPoint("full-size decode begins");
        StopWhen observer(stop);
        std::optional<Image> full = DecodeImageMemory(image, &observer);
        // The same adjustment as the shown image's is applied, so both copies follow the caller's
        // rule.
        if (full && adjust) adjust(*full);
        TraceStartPoint("full-size decode ends");
        return full;
      });
}

// The image a load shows, `shown` in size, made from the file's bytes as a load without a
// first view makes it: decoded into its shrunk size where the decoder can, else whole and then
// shrunk; its colours converted to `target` when `convert`.
std::optional<Image> ShownImageFrom(ByteSpan data, const ImageDecoder& decoder, DisplaySize shown,
                                    bool convert, const SharedColourDescription& target,
                                    const std::function<bool()>& stop) {
  TraceStartPoint("shown image decode begins");
  std::optional<Image> image;
  if (decoder.decodeShrunk != nullptr) {
    const ShrinkRequest request{
        [shown](int width, int height) -> std::optional<std::pair<int, int>> {
          if (width == shown.width && height == shown.height) return std::nullopt;
          return std::make_pair(shown.width, shown.height);
        },
        stop};
    if (std::optional<ShrunkImage> shrunk = decoder.decodeShrunk(data, request)) {
      image = std::move(shrunk->image);
    }
  }
  // When there is no shrinking decoder, or it gave nothing, the image is decoded whole. It is then
  // resized, so the result always has the size that ShownSize promised.
  if (!image && !stop()) {
    StopWhen observer(stop);
    image = DecodeImageMemory(data, &observer);
    if (image && (image->Width() != shown.width || image->Height() != shown.height)) {
      image = ResizedCopy(*image, shown.width, shown.height);
    }
  }
  // Colours are converted after sizing, so the work covers only the shown pixels.
  if (image && convert) ConvertImageColours(*image, target);
  TraceStartPoint("shown image decoded");
  return image;
}

bool RunConverter(const std::string& program, const std::vector<std::string>& args) {
  return RunProgramAndWait(program, args);
}

}  // namespace

ImageLoader::ImageLoader(LoaderEnvironment environment, TempFileSet& temp_files)
    : env_(std::move(environment)), tempFiles_(temp_files) {
  // With no runner given, the converter is started through RunProgramAndWait.
  if (!env_.webp.run) env_.webp.run = RunConverter;
}

// With no stop function, a load is never stopped.
bool ImageLoader::StopRequested() const { return env_.stopRequested && env_.stopRequested(); }

std::optional<LoadedImage> ImageLoader::Load(const std::string& path) {
  TraceStartPoint("load begins");
  std::optional<FileBytes> file = ReadFileBytes(path);
  if (!file) return std::nullopt;
  TraceStartPoint("file read");
  // Shared so that the pending and full-size decodes and SourceBytes can keep the file's bytes
  // alive after Load returns.
  const auto bytes = std::make_shared<const FileBytes>(std::move(*file));
  std::optional<LoadedImage> loaded = DecodeForFirstView(bytes);
  // Tried only when the first-view route gave nothing and the load is still wanted.
  if (!loaded && !StopRequested()) loaded = DecodeShrunk(bytes->Bytes(), bytes, nullptr);
  if (loaded) loaded->SourceBytes = bytes;
  // An image that would cost more than this load may spend is not decoded.
  if (!loaded && !StopRequested() && WholeDecodeFits(bytes->Bytes(), env_.decodeBudgetBytes)) {
    // The whole decode also takes the path, because the WebP converter works on the file itself.
    loaded = DecodeWhole(path, *bytes);
  }
  // A stop that comes after a successful decode still discards the result. For a first-view load
  // Image is still null, so the conversion below does nothing; the pending decode converts its own
  // result.
  if (!loaded || StopRequested()) return std::nullopt;
  // From here on the shown image has its final size: smart shrink is done.
  ConvertShownColours(*loaded);
  loaded->Path = path;
  loaded->Identity = bytes->Identity();
  loaded->FileDate = FileDateLocal(bytes->Identity());
  // A negative rotation from the EXIF reader counts as no turn.
  loaded->OrientationTurns = std::max(0, ReadExifRotation(bytes->Bytes()));
  return loaded;
}

std::optional<LoadedImage> ImageLoader::Adopt(Image image) {
  // An image without a drawing surface, such as an icon object, is first redrawn into a plain
  // image.
  if (!image.HasDrawingSurface()) {
    std::optional<Image> flat = FlattenIconImage(std::move(image));
    if (!flat) return std::nullopt;
    image = std::move(*flat);
  }
  // An adopted image has no early-shrunk copy, so SmartShrink resizes it itself.
  LoadedImage loaded = SmartShrink(std::move(image), std::nullopt);
  ConvertShownColours(loaded);
  return loaded;
}

std::optional<LoadedImage> ImageLoader::LoadPasted(std::vector<std::uint8_t> bytes,
                                                   ImageAdjustment adjust) {
  if (bytes.empty()) return std::nullopt;
  // The bytes move into a shared vector, which the deferred full-size decode keeps alive through
  // `owner`.
  auto owner = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  const ByteSpan data(*owner);
  if (std::optional<LoadedImage> loaded = DecodeShrunk(data, owner, adjust)) return loaded;
  // The whole decode is skipped when it would exceed the budget. Unlike Load, no first-view
  // decode, icon reader or WebP converter is tried here.
  if (StopRequested() || !WholeDecodeFits(data, env_.decodeBudgetBytes)) return std::nullopt;
  std::optional<Image> image = DecodeImageMemory(data);
  if (!image || image->IsEmpty()) return std::nullopt;
  if (adjust) adjust(*image);
  return Adopt(std::move(*image));
}

std::optional<LoadedImage> ImageLoader::DecodeShrunk(ByteSpan data,
                                                     std::shared_ptr<const void> owner,
                                                     ImageAdjustment adjust) {
  // All three are needed: deferral on, smart shrink enabled, and a source of display sizes.
  if (!env_.deferFullImage || env_.settings.DisableSmartShrink || !env_.displays)
    return std::nullopt;
  // The image inside an icon file is shrunk as the same file on its own would be.
  const std::optional<ShrinkableImage> part = FindShrinkableImage(data);
  if (!part) return std::nullopt;
  const ShrinkRequest request{
      [this](int width, int height) -> std::optional<std::pair<int, int>> {
        // The shrink is declined when the image already fits the displays, or when even its shrunk
        // pixels would exceed the decode budget.
        const std::optional<DisplaySize> size = SmartShrinkSize(width, height, env_.displays());
        if (!size || PixelBytes(size->width, size->height) > env_.decodeBudgetBytes)
          return std::nullopt;
        return std::make_pair(size->width, size->height);
      },
      env_.stopRequested};
  std::optional<ShrunkImage> shrunk = part->decoder->decodeShrunk(part->data, request);
  if (!shrunk) return std::nullopt;
  // The adjustment runs here on the shrunk image and again on the full-size copy inside
  // FullSizeLater.
  if (adjust) adjust(shrunk->image);
  LoadedImage loaded;
  loaded.FullWidth = shrunk->fullWidth;
  loaded.FullHeight = shrunk->fullHeight;
  loaded.Width = shrunk->image.Width();
  loaded.Height = shrunk->image.Height();
  loaded.Image = std::make_unique<Image>(std::move(shrunk->image));
  loaded.Shrunk = true;
  // part->data spans only the embedded image, which may lie inside an icon file, so the full-size
  // decode reads that part alone.
  loaded.FullImage = FullSizeLater(std::move(owner), part->data, adjust);
  TraceStartPoint("shrink done");
  return loaded;
}

std::optional<LoadedImage> ImageLoader::DecodeForFirstView(std::shared_ptr<const FileBytes> bytes) {
  if (!env_.firstView || !env_.displays) return std::nullopt;
  const ByteSpan data = bytes->Bytes();
  const ImageDecoder* decoder = RecogniseImage(data);
  if (decoder == nullptr || decoder->decodeReduced == nullptr) return std::nullopt;
  // The view shows the image turned as its file asks.
  const bool turned = std::max(0, ReadExifRotation(data)) % 2 == 1;
  const ReduceRequest request{
      [this, turned](int width, int height) -> std::optional<ReduceRequest::Bounds> {
        const std::optional<DisplaySize> area = env_.firstView();
        if (!area) return std::nullopt;
        const DisplaySize shown = ShownSize(width, height);
        // If the eventual shown image would exceed the budget, the reduced decode is declined too.
        if (PixelBytes(shown.width, shown.height) > env_.decodeBudgetBytes) return std::nullopt;
        return FirstViewBounds(shown, turned ? DisplaySize{area->height, area->width} : *area);
      },
      env_.stopRequested};
  TraceStartPoint("first view decode begins");
  std::optional<ShrunkImage> reduced = decoder->decodeReduced(data, request);
  // A stop that comes after the reduced decode still drops it.
  if (!reduced || StopRequested()) return std::nullopt;
  TraceStartPoint("first view decoded");
  // The rendering is converted as the shown image will be, so that the two look alike.
  const SharedColourDescription target = env_.outputProfile ? env_.outputProfile() : nullptr;
  // Conversion happens only when a profile function exists and the rendering's colours differ from
  // its target. The same flag is passed to the pending decode, so both images are converted alike.
  const bool convert = env_.outputProfile && ColoursDiffer(reduced->image, target);
  if (convert) ConvertImageColours(reduced->image, target);
  const DisplaySize shown = ShownSize(reduced->fullWidth, reduced->fullHeight);
  LoadedImage loaded;
  loaded.FullWidth = reduced->fullWidth;
  loaded.FullHeight = reduced->fullHeight;
  loaded.Width = shown.width;
  loaded.Height = shown.height;
  // Example: an 8000×6000 image with a largest display side of 3840 is shown at 5120×3840, so
  // Shrunk is true.
  loaded.Shrunk = shown.width != loaded.FullWidth || shown.height != loaded.FullHeight;
  // A full-size copy is made only when the shown image will differ from the file's pixels, in size
  // or in colours. It is decoded without an adjustment.
  if (loaded.Shrunk || convert) loaded.FullImage = FullSizeLater(bytes, data, nullptr);
  loaded.FirstViewImage = std::make_unique<Image>(std::move(reduced->image));
  loaded.PendingImage = DeferredImage::Later(
      [bytes, data, decoder, shown, convert, target](const std::function<bool()>& stop) {
        return ShownImageFrom(data, *decoder, shown, convert, target, stop);
      });
  return loaded;
}

DisplaySize ImageLoader::ShownSize(int width, int height) const {
  // With smart shrink off or no display source the size is kept, as it is for any size that
  // SmartShrinkSize leaves unchanged.
  if (env_.settings.DisableSmartShrink || !env_.displays) return {width, height};
  return SmartShrinkSize(width, height, env_.displays()).value_or(DisplaySize{width, height});
}

std::optional<LoadedImage> ImageLoader::DecodeWhole(const std::string& path,
                                                    const FileBytes& bytes) {
  std::optional<Image> shrunkEarly;
  // shrunkEarly is filled only when shrinking while decoding ran and the image is large enough to
  // shrink.
  std::optional<Image> image = DecodeGeneral(bytes, shrunkEarly);
  TraceStartPoint("decoded");
  if (StopRequested()) return std::nullopt;
  // The fallbacks run in order: the tallest icon entry, then the WebP converter when the setting
  // allows it.
  if (!image) image = DecodeIcon(bytes.Bytes(), -1);
  if (!image && env_.settings.LoadWEBPViaDWEBP) image = LoadWebpViaDwebp(path);
  if (!image) return std::nullopt;
  if (!image->HasDrawingSurface()) {
    image = FlattenIconImage(std::move(*image));
    if (!image) return std::nullopt;
  }
  return SmartShrink(std::move(*image), std::move(shrunkEarly));
}

std::optional<Image> ImageLoader::DecodeGeneral(const FileBytes& bytes,
                                                std::optional<Image>& shrunkEarly) {
  // Without shrinking while decoding, the plain decoder runs, with an observer only when there is
  // a stop function.
  if (!env_.shrinkWhileDecoding || env_.settings.DisableSmartShrink || !env_.displays) {
    if (!env_.stopRequested) return DecodeImageMemory(bytes.Bytes());
    StopWhen observer(env_.stopRequested);
    return DecodeImageMemory(bytes.Bytes(), &observer);
  }
  ShrinkWhileDecoding shrink(
      [this](int width, int height) { return SmartShrinkSize(width, height, env_.displays()); });
  std::optional<Image> image = DecodeImageMemory(bytes.Bytes(), &shrink);
  if (!image) return std::nullopt;
  const std::optional<DisplaySize> size =
      SmartShrinkSize(image->Width(), image->Height(), env_.displays());
  // Finish gives the copy shrunk to the final size. SmartShrink uses it only when its size
  // matches.
  if (size) shrunkEarly = shrink.Finish(*image, *size);
  return image;
}

std::optional<Image> ImageLoader::LoadIconImage(const std::string& path, int index) {
  const std::optional<FileBytes> file = ReadFileBytes(path);
  if (!file) return std::nullopt;
  // For a file that is not an icon, `index` is ignored.
  if (IsIconFile(file->Bytes())) return DecodeIcon(file->Bytes(), index);
  return DecodeImageMemory(file->Bytes());
}

std::optional<Image> ImageLoader::LoadWebpViaDwebp(const std::string& path) {
  // Only files ending in .webp are converted, and only when a temporary folder exists.
  if (ToAsciiLower(PathExtension(path)) != "webp" || env_.tempFolder.empty()) return std::nullopt;
  // The converter writes wherever it is told, following links; so it is only ever told a
  // fresh file of our own, never a name someone else may have put there first.
  const std::optional<std::string> output =
      CreateUniqueFile(env_.tempFolder, FileNamePart(path) + ".", ".tmp");
  if (!output) return std::nullopt;
  // The file is added to the set before the converter runs, so it is there even when the
  // conversion fails.
  tempFiles_.Add(*output);
  // The converter is run as: input path, then -o and the output file.
  if (!env_.webp.run(env_.webp.program, {path, "-o", *output})) return std::nullopt;
  return LoadImageGeneral(*output);
}

LoadedImage ImageLoader::SmartShrink(Image image, std::optional<Image> shrunkEarly) {
  LoadedImage loaded;
  loaded.Width = loaded.FullWidth = image.Width();
  loaded.Height = loaded.FullHeight = image.Height();
  loaded.Image = std::make_unique<Image>(std::move(image));
  if (env_.settings.DisableSmartShrink || !env_.displays) return loaded;
  const std::optional<DisplaySize> size =
      SmartShrinkSize(loaded.Width, loaded.Height, env_.displays());
  if (!size) return loaded;
  TraceStartPoint("shrink begins");
  // The decoded image itself becomes the full-size copy, which saves copying it.
  std::optional<Image> shrunk;
  // The early-shrunk copy is taken only when its size matches; otherwise the decoded image is
  // resized again.
  if (shrunkEarly && shrunkEarly->Width() == size->width && shrunkEarly->Height() == size->height) {
    shrunk = std::move(shrunkEarly);
  } else {
    shrunk = ResizedCopy(*loaded.Image, size->width, size->height);
  }
  // If resizing fails, the image is shown at full size and not marked as shrunk.
  if (!shrunk) return loaded;
  loaded.FullImage = DeferredImage(std::move(loaded.Image));
  loaded.Image = std::make_unique<Image>(std::move(*shrunk));
  loaded.Shrunk = true;
  loaded.Width = loaded.Image->Width();
  loaded.Height = loaded.Image->Height();
  TraceStartPoint("shrink done");
  return loaded;
}

void ImageLoader::ConvertShownColours(LoadedImage& loaded) const {
  if (!env_.outputProfile || !loaded.Image) return;
  const SharedColourDescription target = env_.outputProfile();
  if (!ColoursDiffer(*loaded.Image, target)) return;
  // A shrunk image is already separate from FullImage, so it is converted in place. An image that
  // is not shrunk is copied first, so that FullImage keeps the file's own colours.
  if (!loaded.Shrunk) {
    std::optional<Image> shown = loaded.Image->Copy();
    if (!shown) return;
    loaded.FullImage = DeferredImage(std::move(loaded.Image));
    loaded.Image = std::make_unique<Image>(std::move(*shown));
  }
  TraceStartPoint("colours begin");
  ConvertImageColours(*loaded.Image, target);
  TraceStartPoint("colours done");
}

std::optional<Image> FlattenIconImage(Image icon) {
  const bool has_alpha = icon.Depth() == 32;
  // Depth 32 keeps its alpha; every other depth becomes 24.
  std::optional<Image> flat = Image::Create(icon.Width(), icon.Height(), has_alpha ? 32 : 24, 0);
  if (!flat) return std::nullopt;
  // At depth 24, DrawImageCopy sets the top byte of every copied pixel to 0xFF.
  DrawImageCopy(*flat, icon, 0, 0);
  flat->SetSourceDepth(icon.SourceDepth());
  return flat;
}

std::optional<DisplaySize> SmartShrinkSize(int width, int height,
                                           const std::vector<DisplaySize>& displays) {
  // An empty display list, or a side that is zero or negative, gives none.
  if (displays.empty() || width <= 0 || height <= 0) return std::nullopt;
  int largest = 0;
  for (const DisplaySize& d : displays) largest = std::max({largest, d.width, d.height});
  // s equals D / min(width, height), where D is the largest display side. For 8000×6000 and D =
  // 3840, s is 0.64. When s ≥ 1, the shorter side is already at most D, so the image is left as it
  // is.
  const double s = std::max(double(largest) / width, double(largest) / height);
  if (s >= 1.0) return std::nullopt;
  return DisplaySize{int(std::lround(width * s)), int(std::lround(height * s))};
}

namespace {

std::int64_t LocalSeconds(std::int64_t utcSeconds) {
  const time_t utc = time_t(utcSeconds);
  struct tm local {};
  // tm_gmtoff is the local offset from UTC at that instant; if the conversion fails, the result is
  // 0.
  if (!::localtime_r(&utc, &local)) return 0;
  return utcSeconds + local.tm_gmtoff;
}

}  // namespace

std::int64_t FileDateLocal(const std::string& path) {
  const std::optional<std::int64_t> modified = FileModificationTime(path);
  return modified ? LocalSeconds(*modified) : 0;
}

std::int64_t FileDateLocal(const FileIdentity& identity) {
  // Whole seconds, rounded down as the file system's own seconds are.
  const std::int64_t ns = identity.modifiedNs;
  // Division rounds toward negative infinity, so −1 ns gives −1 second rather than 0.
  return LocalSeconds(ns >= 0 ? ns / 1'000'000'000 : -((-ns + 999'999'999) / 1'000'000'000));
}

}  // namespace vexlor
