#include "imaging/loading.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "imaging/decode_progress.h"
#include "imaging/decoders/decoders.h"
#include "imaging/general_loader.h"
#include "imaging/icns_reader.h"
#include "imaging/ico_format.h"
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

std::string FileNamePart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The whole file, only when it starts like an ICO or ICNS file: the pipeline asks about every
// file that no decoder took, however large.
std::optional<std::vector<std::uint8_t>> ReadIconFile(const std::string& path) {
  const auto prefix = ReadFilePrefix(path, 8);
  if (!prefix || (ico::HeaderEntryCount(*prefix) == 0 && !StartsLikeIcns(*prefix))) return std::nullopt;
  return ReadWholeFile(path);
}

// Tells a decoder when its result is no longer wanted.
class StopWhen final : public DecodeProgress {
 public:
  explicit StopWhen(const std::function<bool()>& stop) : stop_(stop) {}
  void ImageCreated(const Image&) noexcept override {}
  void RowsDone(int) noexcept override {}
  bool StopRequested() const noexcept override { return stop_(); }

 private:
  const std::function<bool()>& stop_;
};

bool RunConverter(const std::string& program, const std::vector<std::string>& args) {
  return RunProgramAndWait(program, args);
}

}  // namespace

ImageLoader::ImageLoader(LoaderEnvironment environment, TempFileSet& temp_files)
    : env_(std::move(environment)), tempFiles_(temp_files) {
  if (!env_.webp.run) env_.webp.run = RunConverter;
}

bool ImageLoader::StopRequested() const { return env_.stopRequested && env_.stopRequested(); }

Image* ImageLoader::LoadImageFile(const std::string& path) {
  TraceStartPoint("load begins");
  // The file's bytes, when they were read for a shrunk decode that did not apply.
  std::shared_ptr<const FileBytes> bytes;
  if (LoadShrunk(path, bytes)) {
    TraceStartPoint("shrink done");
    return loaded_.Image.get();
  }
  if (StopRequested()) return nullptr;
  // An image that would cost more than this load may spend is not decoded.
  if (bytes && !WholeDecodeFits(bytes->Bytes(), env_.decodeBudgetBytes)) return nullptr;
  shrunkEarly_.reset();
  std::optional<Image> image = LoadGeneralAndShrink(path, bytes.get());
  TraceStartPoint("decoded");
  if (StopRequested()) return nullptr;
  if (!image) image = LoadIconImage(path, -1);
  if (!image && env_.settings.LoadWEBPViaDWEBP) image = LoadWebpViaDwebp(path);
  if (!image) return nullptr;
  if (!image->HasDrawingSurface()) {
    image = FlattenIconImage(std::move(*image));
    if (!image) return nullptr;
  }
  RecordLoadedImage(std::move(*image), path);
  SmartShrink();
  shrunkEarly_.reset();
  return loaded_.Image.get();
}


bool ImageLoader::LoadShrunk(const std::string& path, std::shared_ptr<const FileBytes>& bytes) {
  if (!env_.deferFullImage) return false;
  std::optional<FileBytes> file = ReadFileBytes(path);
  if (!file) return false;
  TraceStartPoint("file read");
  bytes = std::make_shared<const FileBytes>(std::move(*file));
  if (!LoadShrunkFrom(path, bytes->Bytes(), bytes, nullptr)) return false;
  loaded_.SourceBytes = bytes;
  return true;
}

bool ImageLoader::LoadShrunkFrom(const std::string& path, ByteSpan data, std::shared_ptr<const void> owner,
                                 ImageAdjustment adjust) {
  if (env_.settings.DisableSmartShrink || !env_.displays) return false;
  const std::optional<ShrinkableImage> part = FindShrinkableImage(data);
  if (!part) return false;
  const ShrinkRequest request{
      [this](int width, int height) -> std::optional<std::pair<int, int>> {
        const std::optional<DisplaySize> size = SmartShrinkSize(width, height, env_.displays());
        if (!size || PixelBytes(size->width, size->height) > env_.decodeBudgetBytes) return std::nullopt;
        return std::make_pair(size->width, size->height);
      },
      env_.stopRequested};
  std::optional<ShrunkImage> shrunk = part->decoder->decodeShrunk(part->data, request);
  if (!shrunk) return false;
  if (adjust) adjust(shrunk->image);
  loaded_.Path = path;
  loaded_.FullWidth = shrunk->fullWidth;
  loaded_.FullHeight = shrunk->fullHeight;
  loaded_.Width = shrunk->image.Width();
  loaded_.Height = shrunk->image.Height();
  loaded_.Image = std::make_unique<Image>(std::move(shrunk->image));
  loaded_.Shrunk = true;
  loaded_.SourceBytes.reset();
  // The same decode a load without shrinking makes, from the bytes kept: a file changed on
  // disk since cannot make the full-size copy differ from what is shown.
  loaded_.FullImage = DeferredImage::Later(
      [owner = std::move(owner), image = part->data, adjust](const std::function<bool()>& stop) {
        TraceStartPoint("full-size decode begins");
        StopWhen observer(stop);
        std::optional<Image> full = DecodeImageMemory(image, &observer);
        if (full && adjust) adjust(*full);
        TraceStartPoint("full-size decode ends");
        return full;
      });
  loaded_.FileDate = path.empty() ? 0 : FileDateLocal(path);
  return true;
}

Image* ImageLoader::LoadPastedImage(std::vector<std::uint8_t> bytes, ImageAdjustment adjust) {
  if (bytes.empty()) return nullptr;
  auto owner = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  const ByteSpan data(*owner);
  if (env_.deferFullImage && LoadShrunkFrom("", data, owner, adjust)) return loaded_.Image.get();
  if (StopRequested() || !WholeDecodeFits(data, env_.decodeBudgetBytes)) return nullptr;
  std::optional<Image> image = DecodeImageMemory(data);
  if (!image || image->IsEmpty()) return nullptr;
  if (!image->HasDrawingSurface()) {
    image = FlattenIconImage(std::move(*image));
    if (!image) return nullptr;
  }
  if (adjust) adjust(*image);
  RecordLoadedImage(std::move(*image), "");
  SmartShrink();
  return loaded_.Image.get();
}

std::optional<Image> ImageLoader::LoadGeneralAndShrink(const std::string& path, const FileBytes* bytes) {
  const auto load = [&path, bytes](DecodeProgress* progress) {
    return bytes != nullptr ? DecodeImageMemory(bytes->Bytes(), progress)
                            : LoadImageGeneral(path, progress);
  };
  if (!env_.shrinkWhileDecoding || env_.settings.DisableSmartShrink || !env_.displays) {
    if (!env_.stopRequested) return load(nullptr);
    StopWhen observer(env_.stopRequested);
    return load(&observer);
  }
  ShrinkWhileDecoding shrink([this](int width, int height) {
    return SmartShrinkSize(width, height, env_.displays());
  });
  std::optional<Image> image = load(&shrink);
  if (!image) return std::nullopt;
  const std::optional<DisplaySize> size =
      SmartShrinkSize(image->Width(), image->Height(), env_.displays());
  if (size) shrunkEarly_ = shrink.Finish(*image, *size);
  return image;
}

std::optional<Image> ImageLoader::LoadIconImage(const std::string& path, int index) {
  if (index == -1) {
    const std::optional<std::vector<std::uint8_t>> file = ReadIconFile(path);
    if (file && CountIcoEntriesIn(*file) > 0) return DecodeTallestIcoEntry(*file);
    if (file && CountIcnsImagesIn(*file) > 0) return DecodeTallestIcnsImage(*file);
    return LoadImageGeneral(path);
  }
  std::function<std::optional<Image>(int)> decode;
  int count = CountIcoEntries(path);
  if (count > 0) {
    decode = [&path](int i) { return DecodeIcoEntry(path, i); };
  } else if ((count = CountIcnsImages(path)) > 0) {
    decode = [&path](int i) { return DecodeIcnsImage(path, i); };
  } else {
    return LoadImageGeneral(path);
  }
  if (index >= 0 && index < count) return decode(index);
  return std::nullopt;
}

std::optional<Image> ImageLoader::LoadWebpViaDwebp(const std::string& path) {
  if (ToAsciiLower(PathExtension(path)) != "webp" || env_.tempFolder.empty()) return std::nullopt;
  // The converter writes wherever it is told, following links; so it is only ever told a
  // fresh file of our own, never a name someone else may have put there first.
  const std::optional<std::string> output =
      CreateUniqueFile(env_.tempFolder, FileNamePart(path) + ".", ".tmp");
  if (!output) return std::nullopt;
  tempFiles_.Add(*output);
  if (!env_.webp.run(env_.webp.program, {path, "-o", *output})) return std::nullopt;
  return LoadImageGeneral(*output);
}

void ImageLoader::RecordLoadedImage(Image image, const std::string& path) {
  loaded_.Path = path;
  loaded_.Width = loaded_.FullWidth = image.Width();
  loaded_.Height = loaded_.FullHeight = image.Height();
  loaded_.Image = std::make_unique<Image>(std::move(image));
  loaded_.Shrunk = false;
  loaded_.FullImage.reset();
  loaded_.SourceBytes.reset();
  loaded_.FileDate = path.empty() ? 0 : FileDateLocal(path);
}

void ImageLoader::SmartShrink() {
  if (!loaded_.Image || env_.settings.DisableSmartShrink || !env_.displays) return;
  const std::optional<DisplaySize> size = SmartShrinkSize(loaded_.Width, loaded_.Height, env_.displays());
  if (!size) return;
  TraceStartPoint("shrink begins");
  // The decoded image itself becomes the full-size copy, which saves copying it.
  std::optional<Image> shrunk;
  if (shrunkEarly_ && shrunkEarly_->Width() == size->width &&
      shrunkEarly_->Height() == size->height) {
    shrunk = std::move(shrunkEarly_);
  } else {
    shrunk = ResizedCopy(*loaded_.Image, size->width, size->height);
  }
  shrunkEarly_.reset();
  if (!shrunk) return;
  loaded_.FullImage = DeferredImage(std::move(loaded_.Image));
  loaded_.Image = std::make_unique<Image>(std::move(*shrunk));
  loaded_.Shrunk = true;
  loaded_.Width = loaded_.Image->Width();
  loaded_.Height = loaded_.Image->Height();
  TraceStartPoint("shrink done");
}

std::optional<Image> FlattenIconImage(Image icon) {
  const bool has_alpha = icon.Depth() == 32;
  std::optional<Image> flat = Image::Create(icon.Width(), icon.Height(), has_alpha ? 32 : 24, 0);
  if (!flat) return std::nullopt;
  DrawImageCopy(*flat, icon, 0, 0);
  flat->SetSourceDepth(icon.SourceDepth());
  return flat;
}

std::optional<DisplaySize> SmartShrinkSize(int width, int height, const std::vector<DisplaySize>& displays) {
  if (displays.empty() || width <= 0 || height <= 0) return std::nullopt;
  int largest = 0;
  for (const DisplaySize& d : displays) largest = std::max({largest, d.width, d.height});
  const double s = std::max(double(largest) / width, double(largest) / height);
  if (s >= 1.0) return std::nullopt;
  return DisplaySize{int(std::lround(width * s)), int(std::lround(height * s))};
}

std::int64_t FileDateLocal(const std::string& path) {
  const std::optional<std::int64_t> modified = FileModificationTime(path);
  if (!modified) return 0;
  const time_t utc = time_t(*modified);
  struct tm local {};
  if (!::localtime_r(&utc, &local)) return 0;
  return *modified + local.tm_gmtoff;
}

}  // namespace vexlor
