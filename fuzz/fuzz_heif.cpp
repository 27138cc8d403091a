// The HEIF decoder on arbitrary bytes (see decoder_fuzzing.h).

#include "decoder_fuzzing.h"
#include "imaging/decoders/decoders.h"

VEXLOR_DECODER_FUZZ_TARGET(vexlor::kHeifDecoder)
