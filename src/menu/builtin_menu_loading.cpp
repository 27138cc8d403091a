/*
 * Parses the built-in menu definition on a thread of its own where one can start, and on the
 * caller's thread otherwise. Any failure leaves the result empty, so that Take parses again.
 */
#include "menu/builtin_menu_loading.h"

#include <new>
#include <system_error>
#include <utility>

#include "menu/builtin_menu_definition.h"

namespace vexlor {

MenuLoadResult LoadBuiltInMenuDefinition(const RuntimeRegistry& registry) {
  const std::string_view text = BuiltInMenuDefinition();
  return LoadMenuDefinition(text.data(), std::int64_t(text.size()), registry);
}

BuiltInMenuLoading::BuiltInMenuLoading(const RuntimeRegistry& registry) : registry_(registry) {
  try {
    loader_ = std::thread([this] {
      try {
        result_ = LoadBuiltInMenuDefinition(registry_);
      } catch (const std::bad_alloc&) {
        // An empty result_ makes Take parse on its own thread.
        result_.reset();
      }
    });
  } catch (const std::system_error&) {
  }
}

// Joins so that the thread, which reads this object, never outlives it.
BuiltInMenuLoading::~BuiltInMenuLoading() {
  if (loader_.joinable()) loader_.join();
}

MenuLoadResult BuiltInMenuLoading::Take() {
  if (loader_.joinable()) loader_.join();
  std::optional<MenuLoadResult> result = std::exchange(result_, std::nullopt);
  return result ? std::move(*result) : LoadBuiltInMenuDefinition(registry_);
}

}  // namespace vexlor
