#pragma once
// Hints to the operating system about how the program uses its memory.

#include <cstddef>

namespace vexlor {

// Asks for large pages behind a big buffer that is about to be written from start to end (an
// image's pixels). Touching fresh memory page by page costs more than decoding a large JPEG
// into it; with 2 MB pages it costs next to nothing. The buffer is also kept out of child
// processes (which only ever run another program): a helper started while the buffer is being
// written (the session bus launcher, a converter) would otherwise turn every page written
// meanwhile into a copy. Hints only: nothing changes where the system does not offer them.
void AdviseLargePages(void* data, std::size_t bytes);

// Only the second half of AdviseLargePages: keeps a buffer out of child processes.
void KeepOutOfChildProcesses(void* data, std::size_t bytes);

// Maps in the whole pages of a buffer, writable, without changing what they hold, so that a
// thread that writes it later does not stop at each new page; another thread may do this while
// the buffer is being written. False when the system cannot (nothing is changed then).
bool PrefaultPages(void* data, std::size_t bytes);

}  // namespace vexlor
