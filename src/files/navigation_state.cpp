/*
 * Admits one pending navigation command per idle pass of the event loop.
 */
#include "files/navigation_state.h"

namespace vexlor {

bool BeginNavigation(NavigationState& state, NavigationKind kind) {
  if (state.pending != NavigationKind::None) return false;
  state.pending = kind;
  return true;
}

}  // namespace vexlor
