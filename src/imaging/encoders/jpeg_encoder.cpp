#include "imaging/encoders/encoders.h"

// Not written yet.
namespace vexlor {
std::optional<EncodedBytes> EncodeJpeg(const Image&, int) { return std::nullopt; }
}  // namespace vexlor
