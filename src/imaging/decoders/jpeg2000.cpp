#include "imaging/decoders/decoders.h"

// Not written yet: recognises nothing.
namespace vexlor {
const ImageDecoder kJpeg2000Decoder{"jpeg2000", [](ByteSpan) { return false; }, [](ByteSpan) { return std::optional<Image>(); }};
}  // namespace vexlor
