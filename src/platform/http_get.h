#pragma once
// HTTP GET into memory over libcurl (loaded on first use), on the calling thread.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace vexlor {

// Prepares the network layer; once it succeeded it stays ready for the process.
bool InitialiseNetwork();

struct HttpGetLimits {
  // The whole transfer, redirects included: a server that accepts and never answers, or
  // answers a byte at a time, cannot hold the caller for longer.
  std::chrono::milliseconds whole = std::chrono::seconds(10);
  // A longer body is a failure, not a flood of memory.
  std::size_t maxBodyBytes = std::size_t(1) << 20;
};

// The body of the response to a GET of `address` (a missing scheme means http) with the given
// User-Agent header. Redirects are followed to http and https addresses only (at most ten). A
// response with an error status still gives its body; none when the transfer fails, a limit is
// passed or a redirect leads to another scheme.
std::optional<std::string> HttpGet(const std::string& address, const std::string& userAgent,
                                   const HttpGetLimits& limits = {});

}  // namespace vexlor
