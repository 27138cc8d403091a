#pragma once

namespace vexlor {

// The whole run of the viewer: start-up, the event loop and the exit sequence. Always 0.
int RunVexlor(int argc, char** argv);

}  // namespace vexlor
