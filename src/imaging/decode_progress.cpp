/*
 * Holds, per thread, the progress observer of the decode running on that thread;
 * ScopedDecodeProgress sets and restores it.
 */
#include "imaging/decode_progress.h"

namespace vexlor {

namespace {
thread_local DecodeProgress* current = nullptr;
}  // namespace

DecodeProgress* CurrentDecodeProgress() { return current; }

// Saving the previous observer lets scopes nest, and the destructor restores it.
ScopedDecodeProgress::ScopedDecodeProgress(DecodeProgress* progress) : previous_(current) {
  current = progress;
}

ScopedDecodeProgress::~ScopedDecodeProgress() { current = previous_; }

}  // namespace vexlor
