#pragma once
// How the C library's allocator treats the program's big blocks (pixels, file bytes).

namespace vexlor {

// From now on every block of a mebibyte or more is mapped on its own and goes back to the
// system the moment it is freed. By default glibc raises that limit to the size of the largest
// block freed so far (up to 32 MiB), after which images and file bytes come from the heaps of
// the threads that made them, and a heap keeps what was freed in it: stepping through big
// photos held the pages of images long gone. Call it first thing, before any thread starts.
// False where the allocator has no such setting.
bool MapLargeBlocksApart();

}  // namespace vexlor
