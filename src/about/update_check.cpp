/*
 * Holds the update check's cached state and the pure helpers around it: parsing a fetched body
 * into hundredths, formatting hundredths back to text, choosing the update markup, and retrying
 * network readiness with an injected clock and sleep. UpdateCheck keeps the latest version, so
 * once a nonzero result arrives, later calls return it without touching the network.
 */
#include "about/update_check.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <random>

#include "about/fill_placeholders.h"

namespace vexlor {

int UpdateCheck::UpdateKnown(bool checkDisabled) {
  // A zero fetch result leaves latest_ at 0, so the next call tries again; "" asks for the default
  // user agent.
  if (!checkDisabled && latest_ == 0 && network_.waitForNetwork(kUpdateNetworkWaitSeconds)) {
    latest_ = network_.fetchVersion(address_, "");
  }
  return latest_;
}

std::string DefaultUserAgent(int randomNumber) {
  return "Mozilla/5.0 (Windows NT 6.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/60.0.3112.113 Safari/537.36." +
         std::to_string(randomNumber);
}

int DrawUserAgentNumber() {
  std::random_device device;
  return std::uniform_int_distribution<int>(0, 999999)(device);
}

int LeadingVersionNumber(std::string_view body) {
  std::size_t i = 0;
  while (i < body.size() && (body[i] == ' ' || body[i] == '\t')) ++i;
  bool negative = false;
  if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
  std::int64_t value = 0;
  for (; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i) {
    value = value * 10 + (body[i] - '0');
    // The value is checked after each digit in 64 bits, so "99999999999" returns 0 instead of
    // wrapping; a lone sign or no digits gives 0.
    if (value > std::numeric_limits<int>::max()) return 0;
  }
  return int(negative ? -value : value);
}

std::string_view WithoutByteOrderMark(std::string_view body) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (body.substr(0, kMark.size()) == kMark) body.remove_prefix(kMark.size());
  return body;
}

std::string VersionTextOfHundredths(int hundredths) {
  const float version = float(hundredths) * 0.01f;
  char text[64];
  // Not printf: the text must not follow the user's locale (a decimal comma).
  const auto result = std::to_chars(text, text + sizeof text, version, std::chars_format::fixed, 1);
  return result.ec == std::errc() ? std::string(text, result.ptr) : std::string();
}

int HundredthsOfVersionText(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  // "12" gives 1200 and "1." gives 100; ".5" fails on the empty whole part and "1.234" fails on
  // its three fraction digits, so both give 0.
  if (whole.empty() || fraction.size() > 2) return 0;
  int value = 0;
  for (const char c : whole) {
    // Stopping once the whole part passes 1000000 keeps value at most 10000009, so value * 100
    // plus the fraction stays within int.
    if (c < '0' || c > '9' || value > 1'000'000) return 0;
    value = value * 10 + (c - '0');
  }
  int scale = 10;
  value *= 100;
  for (const char c : fraction) {
    if (c < '0' || c > '9') return 0;
    // The first fraction digit counts tens and the second units: "1.05" is 105 and "1.5" is 150.
    value += (c - '0') * scale;
    scale /= 10;
  }
  return value;
}

std::string UpdateResultMarkup(int latest, int running, std::string_view webPage) {
  if (latest <= 0) return "";
  // An equal version counts as the latest.
  if (latest <= running) return "||This is the latest version.";
  return FillPlaceholders("||A newer version is available (v$1)", VersionTextOfHundredths(latest)) +
         "|[url=" + std::string(webPage) + "]Visit website to download";
}

bool RetryUntilReady(const std::function<bool()>& ready, int seconds,
                     std::chrono::milliseconds pause,
                     const std::function<std::int64_t()>& milliseconds,
                     const std::function<void(std::chrono::milliseconds)>& sleep) {
  bool result = ready();
  // A non-positive wait means exactly one attempt and no clock reads.
  if (result || seconds <= 0) return result;
  const std::int64_t start = milliseconds();
  // With seconds 3, a 500 ms pause and instant attempts, tries run at 0, 500, …, 3500 ms, eight in
  // all, because the elapsed time is checked before each sleep.
  while (!result && milliseconds() - start <= std::int64_t(seconds) * 1000) {
    sleep(pause);
    result = ready();
  }
  return result;
}

}  // namespace vexlor
