#pragma once
// libpng's errors as the PNG decoder and encoder take them: an error jumps back to the setjmp
// on png_jmpbuf, and warnings are not printed.

#include <png.h>

namespace vexlor {

[[noreturn]] inline void JumpOnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
inline void IgnorePngWarning(png_structp, png_const_charp) {}

}  // namespace vexlor
