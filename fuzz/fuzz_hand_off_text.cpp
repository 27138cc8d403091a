// The hand-off file's content as the primary reads it, from any bytes: the text it keeps is the
// content without its first character, and its parameters are lines that join back into that
// text. And the parameters a start writes (the input split at NUL bytes) come back exactly
// whenever the start may hand them over (a single empty one reads as none).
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
  const std::vector<std::string> lines = HandedParameters(pending);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find('\n') != std::string::npos) std::abort();
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  if (joined != pending) std::abort();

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
    const bool none = parameters.size() == 1 && parameters.front().empty();
    const std::vector<std::string> expected = none ? std::vector<std::string>() : parameters;
    if (HandedParameters(PendingTextOf(text)) != expected) std::abort();
    if (text.size() > kMaxHandOffBytes) std::abort();
  }
  return 0;
}
