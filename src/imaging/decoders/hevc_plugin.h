#pragma once
// The HEVC decoder libheif uses for HEIC pictures: libde265 with a worker thread per core, so
// that a large photo's rows and its in-loop filters are decoded on every core (libheif's own
// libde265 decoder uses one).

struct heif_decoder_plugin;

namespace vexlor {

const heif_decoder_plugin& HevcDecoderPlugin();

}  // namespace vexlor
