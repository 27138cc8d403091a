#pragma once
// The general image loader: reads a file and decodes its bytes with the decoder chain, whose
// forms for data in memory come with this header.

#include <optional>
#include <string>

#include "imaging/decoder.h"
#include "imaging/decoders/decoder_chain.h"

namespace vexlor {

std::optional<Image> LoadImageGeneral(const std::string& path, DecodeProgress* progress = nullptr);

}  // namespace vexlor
