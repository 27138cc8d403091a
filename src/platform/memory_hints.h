#pragma once
// Hints to the operating system about how the program uses its memory.

#include <cstddef>

namespace vexlor {

// Keeps a big buffer (an image's pixels, a file's bytes) out of child processes, which only
// ever run another program: a helper started while the buffer is being written (the session bus
// launcher, a converter) would otherwise turn every page written meanwhile into a copy. A hint
// only: nothing changes where the system does not offer it.
//
// Big buffers ask for no large pages. On virtual machines that hand free memory back to their
// host, large pages come from exactly the blocks handed back and are each faulted in from the
// host again: a 4000x3000 PNG decoded about a quarter slower, and reading a 38 MB file into
// them stalled the whole process for hundreds of milliseconds.
void KeepOutOfChildProcesses(void* data, std::size_t bytes);

// Maps in the whole pages of a buffer, writable, without changing what they hold, so that a
// thread that writes it later does not stop at each new page; another thread may do this while
// the buffer is being written. False when the system cannot (nothing is changed then).
bool PrefaultPages(void* data, std::size_t bytes);

}  // namespace vexlor
