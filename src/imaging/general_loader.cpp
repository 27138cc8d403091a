#include "imaging/general_loader.h"

#include "imaging/decoders/decoders.h"
#include "platform/file_io.h"
#include "platform/start_trace.h"

namespace vexlor {

namespace {

const ImageDecoder* const kGeneralDecoders[] = {
    &kSystemIconDecoder, &kBmpDecoder, &kPngDecoder,  &kJpeg2000Decoder,
    &kGifDecoder,        &kJpegDecoder, &kTiffDecoder,
    &kWebpDecoder,       &kAvifDecoder, &kHeifDecoder, &kJxlDecoder,
};

}  // namespace

const ImageDecoder* RecogniseImage(ByteSpan data) {
  if (data.empty()) return nullptr;
  for (const ImageDecoder* decoder : kGeneralDecoders) {
    if (decoder->recognises(data)) return decoder;
  }
  return nullptr;
}

std::optional<Image> DecodeImageMemory(ByteSpan data, DecodeProgress* progress) {
  const ImageDecoder* decoder = RecogniseImage(data);
  if (decoder == nullptr) return std::nullopt;
  if (progress != nullptr && decoder->decodeReporting != nullptr) {
    return decoder->decodeReporting(data, *progress);
  }
  return decoder->decode(data);
}

std::optional<Image> LoadImageGeneral(const std::string& path, DecodeProgress* progress) {
  const std::optional<FileBytes> file = ReadFileBytes(path);
  if (!file) return std::nullopt;
  TraceStartPoint("file read");
  return DecodeImageMemory(file->Bytes(), progress);
}

}  // namespace vexlor
