/*
 * Builds and reads the hand-off text: each parameter is written after a line feed, and the reader
 * drops the first character and splits the rest at line feeds.
 */
#include "external/hand_off_text.h"

namespace vexlor {

std::string HandOffText(const std::vector<std::string>& parameters) {
  // The single line feed becomes "" in PendingTextOf and no parameters in HandedParameters.
  if (parameters.empty()) return "\n";
  std::string text;
  for (const std::string& parameter : parameters) {
    text += '\n';
    text += parameter;
  }
  return text;
}

bool CanHandOff(const std::vector<std::string>& parameters) {
  std::size_t size = 0;
  for (const std::string& parameter : parameters) {
    if (parameter.find('\n') != std::string::npos) return false;
    // Each parameter counts its bytes plus its leading line feed, the length HandOffText produces.
    size += 1 + parameter.size();
  }
  return size <= kMaxHandOffBytes;
}

std::string PendingTextOf(std::string_view content) {
  if (content.empty()) return {};
  return std::string(content.substr(1));
}

std::vector<std::string> HandedParameters(std::string_view pending) {
  std::vector<std::string> parameters;
  if (pending.empty()) return parameters;
  for (;;) {
    const std::size_t end = pending.find('\n');
    parameters.emplace_back(pending.substr(0, end));
    if (end == std::string_view::npos) return parameters;
    pending.remove_prefix(end + 1);
  }
}

}  // namespace vexlor
