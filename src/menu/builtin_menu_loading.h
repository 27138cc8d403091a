#pragma once
// The built-in menu definition parsed on a thread of its own while the toolkit starts, so that
// the main window finds it ready.

#include <optional>
#include <thread>

#include "commands/runtime_registry.h"
#include "menu/menu_parser.h"

namespace vexlor {

// The built-in definition parsed on the calling thread.
MenuLoadResult LoadBuiltInMenuDefinition(const RuntimeRegistry& registry);

class BuiltInMenuLoading {
 public:
  // Starts parsing with the names of `registry`, which must outlive this and not change until
  // the first Take. Without a thread, Take parses.
  explicit BuiltInMenuLoading(const RuntimeRegistry& registry);
  ~BuiltInMenuLoading();
  BuiltInMenuLoading(const BuiltInMenuLoading&) = delete;
  BuiltInMenuLoading& operator=(const BuiltInMenuLoading&) = delete;

  // The parsed definition: the first call waits for the thread's, a later one parses again.
  MenuLoadResult Take();

 private:
  const RuntimeRegistry& registry_;
  std::thread loader_;
  std::optional<MenuLoadResult> result_;
};

}  // namespace vexlor
