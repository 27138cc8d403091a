#pragma once
// The GIF decoder with the number of bytes its decoded frames may keep for playback; frames
// beyond that are decoded from the file's bytes each time they are drawn. kGifDecoder uses a
// fixed budget.

#include <cstddef>
#include <optional>

#include "imaging/decoder.h"

namespace vexlor::gif {

std::optional<Image> Decode(ByteSpan data, std::size_t decodedFrameBytes);

}  // namespace vexlor::gif
