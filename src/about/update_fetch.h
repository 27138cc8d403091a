#pragma once
// The update check's requests over the network layer (platform/http_get).

#include <string>

#include "about/update_check.h"
#include "platform/http_get.h"

namespace vexlor {

// Whether the network layer is ready; while it is not, tries again every 500 ms for up to
// `seconds`.
bool WaitForNetwork(int seconds);

// The response body of a GET of `address` as UTF-8 text without a leading byte-order mark; ""
// for an empty address or a failed transfer. A `userAgent` of "" selects DefaultUserAgent with
// a number drawn for this request.
std::string FetchText(const std::string& address, const std::string& userAgent,
                      const HttpGetLimits& limits = {});

// The version number at the start of FetchText's body; 0 when anything fails.
int FetchVersion(const std::string& address, const std::string& userAgent,
                 const HttpGetLimits& limits = {});

// The network as the update check uses it: WaitForNetwork and FetchVersion with `limits`.
UpdateNetwork SystemUpdateNetwork(const HttpGetLimits& limits = {});

}  // namespace vexlor
