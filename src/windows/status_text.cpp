#include "windows/status_text.h"

#include <algorithm>
#include <charconv>

namespace vexlor {
namespace {

// Fixed-point text of a single-precision value; independent of the C locale, which the Qt
// shell sets from the environment.
std::string FixedText(float value, int decimals) {
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return {};
  return std::string(buffer, end);
}

}  // namespace

std::string CountText(std::int64_t n, std::string_view singular, std::string_view plural) {
  if (n == 1) return "1 " + std::string(singular);
  std::string many = plural.empty() ? std::string(singular) + "s" : std::string(plural);
  return std::to_string(n) + " " + many;
}

std::string FormatFileSize(std::int64_t bytes, int decimals) {
  if (bytes < 1024) return CountText(bytes, "byte", "");

  double value = 0.0;
  const char* unit = "";
  if (bytes < 1'000'000) {
    value = double(bytes) / 1024.0;
    unit = " KB";
  } else if (bytes < 1'000'000'000) {
    value = double(bytes / 1024) / 1024.0;
    unit = " MB";
  } else {
    value = double(bytes / 1024 / 1024) / 1024.0;
    unit = " GB";
  }
  // Enough places for any sensible caller, and a bound on the text length.
  decimals = std::clamp(decimals, 0, 9);
  return FixedText(static_cast<float>(value), decimals) + unit;
}

}  // namespace vexlor
