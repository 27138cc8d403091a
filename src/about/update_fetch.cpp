/*
 * Binds the update check to the real network layer. WaitForNetwork retries InitialiseNetwork every
 * 500 ms against a monotonic clock. FetchText performs the GET and drops a byte-order mark,
 * FetchVersion parses the leading number, and SystemUpdateNetwork packages both for UpdateCheck.
 */
#include "about/update_fetch.h"

#include <thread>

#include "platform/monotonic_clock.h"

namespace vexlor {

bool WaitForNetwork(int seconds) {
  return RetryUntilReady(
      &InitialiseNetwork, seconds, std::chrono::milliseconds(500), &MonotonicMilliseconds,
      [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); });
}

std::string FetchText(const std::string& address, const std::string& userAgent,
                      const HttpGetLimits& limits) {
  if (address.empty()) return "";
  // A fresh random suffix is drawn on every call that passes an empty agent.
  const std::string agent = userAgent.empty() ? DefaultUserAgent(DrawUserAgentNumber()) : userAgent;
  const std::optional<std::string> body = HttpGet(address, agent, limits);
  if (!body) return "";
  return std::string(WithoutByteOrderMark(*body));
}

int FetchVersion(const std::string& address, const std::string& userAgent,
                 const HttpGetLimits& limits) {
  return LeadingVersionNumber(FetchText(address, userAgent, limits));
}

UpdateNetwork SystemUpdateNetwork(const HttpGetLimits& limits) {
  return UpdateNetwork{&WaitForNetwork,
                       [limits](const std::string& address, const std::string& userAgent) {
                         return FetchVersion(address, userAgent, limits);
                       }};
}

}  // namespace vexlor
