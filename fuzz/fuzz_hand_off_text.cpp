// The hand-off file's content as the primary reads it, from any bytes: the text it keeps is the
// content without its first character, the line it opens is a prefix of that without a line
// feed. And the parameters a start writes (the input split at NUL bytes) come back: the primary
// opens exactly the first one whenever the start may hand them over.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "external/hand_off_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexlor;
  const std::string_view content(reinterpret_cast<const char*>(data), size);

  const std::string pending = PendingTextOf(content);
  if (pending != (content.empty() ? std::string_view() : content.substr(1))) std::abort();
  const std::string opened = FirstHandedLine(pending);
  if (!std::string_view(pending).starts_with(opened)) std::abort();
  if (opened.find('\n') != std::string::npos) std::abort();
  if (opened.size() < pending.size() && pending[opened.size()] != '\n') std::abort();

  std::vector<std::string> parameters;
  if (!content.empty()) {
    std::string_view rest = content;
    while (true) {
      const std::size_t end = rest.find('\0');
      parameters.emplace_back(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  const std::string text = HandOffText(parameters);
  if (text.empty() || text.front() != '\n') std::abort();
  if (CanHandOff(parameters)) {
    const std::string first = parameters.empty() ? std::string() : parameters.front();
    if (FirstHandedLine(PendingTextOf(text)) != first) std::abort();
    if (text.size() > kMaxHandOffBytes) std::abort();
  }
  return 0;
}
