#include "external/hand_off_text.h"

namespace vexlor {

std::string HandOffText(const std::vector<std::string>& parameters) {
  if (parameters.empty()) return "\n";
  std::string text;
  for (const std::string& parameter : parameters) {
    text += '\n';
    text += parameter;
  }
  return text;
}

bool CanHandOff(const std::vector<std::string>& parameters) {
  if (!parameters.empty() && parameters.front().find('\n') != std::string::npos) return false;
  std::size_t size = 0;
  for (const std::string& parameter : parameters) size += 1 + parameter.size();
  return size <= kMaxHandOffBytes;
}

std::string PendingTextOf(std::string_view content) {
  if (content.empty()) return {};
  return std::string(content.substr(1));
}

std::string FirstHandedLine(std::string_view pending) {
  return std::string(pending.substr(0, pending.find('\n')));
}

}  // namespace vexlor
