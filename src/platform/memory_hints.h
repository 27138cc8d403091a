#pragma once
// Hints to the operating system about how the program uses its memory.

#include <cstddef>

namespace vexlor {

// Asks for large pages behind a big buffer that is about to be written from start to end (an
// image's pixels). Touching fresh memory page by page costs more than decoding a large JPEG
// into it; with 2 MB pages it costs next to nothing. A hint only: nothing changes where the
// system does not offer it.
void AdviseLargePages(void* data, std::size_t bytes);

}  // namespace vexlor
