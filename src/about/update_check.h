#pragma once
// The update check: asks the maker's endpoint for the latest version, in hundredths (1.8 is
// 180), when the About box opens; at most once successfully per run, never when the user
// turned the check off.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace vexlor {

// How the check reaches the network; tests give their own.
struct UpdateNetwork {
  // Whether the network layer is ready, waiting up to `seconds` for it.
  std::function<bool(int seconds)> waitForNetwork;
  // FetchVersion of an address with a user agent ("" selects the default).
  std::function<int(const std::string& address, const std::string& userAgent)> fetchVersion;
};

// How long the About box waits for the network layer.
inline constexpr int kUpdateNetworkWaitSeconds = 3;

class UpdateCheck {
 public:
  // `address` is the update endpoint: the maker's host followed by "vexlor/latest.txt".
  UpdateCheck(std::string address, UpdateNetwork network)
      : address_(std::move(address)), network_(std::move(network)) {}

  // The latest version after trying to learn it: asked for only while it is still unknown,
  // the check is on and the network is ready. 0 while unknown.
  int UpdateKnown(bool checkDisabled);
  int LatestVersion() const { return latest_; }

 private:
  std::string address_;
  UpdateNetwork network_;
  int latest_ = 0;
};

// The User-Agent sent when none is given: a browser's, ending in a random number from 0 to
// 999999 drawn for the request, written straight after the final "." of "Safari/537.36.".
std::string DefaultUserAgent(int randomNumber);
// A random number for DefaultUserAgent.
int DrawUserAgentNumber();

// The decimal integer at the start of a response body: spaces and tabs skipped, an optional
// sign, then digits up to the first non-digit. 0 when the body does not start with a number or
// the number does not fit an int.
int LeadingVersionNumber(std::string_view body);

// The body without a leading UTF-8 byte-order mark.
std::string_view WithoutByteOrderMark(std::string_view body);

// A version in hundredths as it is shown: times 0.01 in single precision, with one decimal
// (190 is "1.9", and 185 is "1.8" because the single-precision product is 1.8499999).
std::string VersionTextOfHundredths(int hundredths);

// "1.8" in hundredths: 180. 0 when the text is not a version.
int HundredthsOfVersionText(std::string_view text);

// What the About text says about updates, given the latest version: nothing while it is
// unknown, that this is the latest version, or that a newer one exists with a link to
// `webPage`.
std::string UpdateResultMarkup(int latest, int running, std::string_view webPage);

// Waits for the network layer as the update check does: tries `ready`, and while that fails
// tries again every `pause` until more than `seconds` have passed. The last result.
bool RetryUntilReady(const std::function<bool()>& ready, int seconds,
                     std::chrono::milliseconds pause,
                     const std::function<std::int64_t()>& milliseconds,
                     const std::function<void(std::chrono::milliseconds)>& sleep);

}  // namespace vexlor
