#include "imaging/decoders/decoders.h"

// Not written yet: recognises nothing.
namespace vexlor {
const ImageDecoder kSystemIconDecoder{"system_icon", [](ByteSpan) { return false; }, [](ByteSpan) { return std::optional<Image>(); }};
}  // namespace vexlor
