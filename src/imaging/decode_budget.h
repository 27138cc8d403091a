#pragma once
// The memory a decode may spend on the pixels it makes, asked before any pixel is made.

#include <cstdint>

#include "imaging/decoder.h"
#include "imaging/image.h"

namespace vexlor {

// The start file, a step, a reload and a paste may make an image as large as any decoder
// accepts.
inline constexpr std::uint64_t kDecodeBudgetBytes = kMaxImagePixels * sizeof(Pixel);
// A neighbour decoded before the user asks for it gets a small share: a file the user may
// never look at must not cost them memory. One that needs more is decoded at the step to it.
inline constexpr std::uint64_t kNeighbourDecodeBudgetBytes = std::uint64_t(192) << 20;

// The bytes of the pixels of an image of this size, as we hold them (one Pixel each).
std::uint64_t PixelBytes(std::int64_t width, std::int64_t height);

// Whether decoding `data` whole fits `budget`, by the size its headers declare. Data whose
// size only a decode tells fit; each decoder's own limits bound them.
bool WholeDecodeFits(ByteSpan data, std::uint64_t budget);

}  // namespace vexlor
