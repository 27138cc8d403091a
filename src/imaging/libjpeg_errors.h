#pragma once
// libjpeg's errors as the JPEG decoder and encoder take them: the library reports an error
// through a callback that must not return, which jumps back to the jump buffer here, and its
// messages are not printed.

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <csetjmp>

namespace vexlor {

struct JpegErrorJump {
  jpeg_error_mgr manager;  // first, so that cinfo->err leads back to the jump buffer
  std::jmp_buf jump;
};

[[noreturn]] inline void JumpOnJpegError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegErrorJump*>(cinfo->err)->jump, 1);
}
inline void IgnoreJpegMessage(j_common_ptr) {}

// What cinfo.err is set to before the struct is created: an error jumps to `errors.jump`.
inline jpeg_error_mgr* JpegErrorsThatJump(JpegErrorJump& errors) {
  jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpOnJpegError;
  errors.manager.output_message = IgnoreJpegMessage;
  return &errors.manager;
}

}  // namespace vexlor
