#include "platform/http_get.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <memory>
#include <mutex>

namespace vexlor {

namespace {

// libcurl and the twenty-odd libraries it brings (TLS, Kerberos, LDAP ...) are loaded only when
// the viewer first goes on the network: linked in, they cost every start about 15 ms before the
// first picture, for a check that runs only in the About box.
struct Curl {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_perform) easyPerform = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// None when the library is missing or incomplete, or its global set-up fails.
const Curl* LoadCurl() {
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static Curl curl;
  const bool found = Find(library, "curl_global_init", curl.globalInit) &&
                     Find(library, "curl_easy_init", curl.easyInit) &&
                     Find(library, "curl_easy_setopt", curl.easySetopt) &&
                     Find(library, "curl_easy_perform", curl.easyPerform) &&
                     Find(library, "curl_easy_cleanup", curl.easyCleanup);
  if (!found || curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
  return &curl;  // the library stays loaded for the rest of the process
}

const Curl* Network() {
  static std::once_flag once;
  static const Curl* curl = nullptr;
  std::call_once(once, [] { curl = LoadCurl(); });
  return curl;
}

struct Body {
  std::string text;
  std::size_t limit = 0;
};

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* userData) {
  auto* body = static_cast<Body*>(userData);
  const std::size_t bytes = size * count;
  if (bytes > body->limit - body->text.size()) return 0;  // ends the transfer with an error
  body->text.append(data, bytes);
  return bytes;
}

}  // namespace

bool InitialiseNetwork() { return Network() != nullptr; }

std::optional<std::string> HttpGet(const std::string& address, const std::string& userAgent,
                                   const HttpGetLimits& limits) {
  const Curl* api = Network();
  if (!api) return std::nullopt;
  const auto cleanup = [api](CURL* curl) { api->easyCleanup(curl); };
  const std::unique_ptr<CURL, decltype(cleanup)> curl(api->easyInit(), cleanup);
  if (!curl) return std::nullopt;
  Body body{{}, limits.maxBodyBytes};
  CURL* handle = curl.get();
  const auto setopt = api->easySetopt;
  bool set = setopt(handle, CURLOPT_URL, address.c_str()) == CURLE_OK;
  set = set && setopt(handle, CURLOPT_DEFAULT_PROTOCOL, "http") == CURLE_OK;
  set = set && setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  set = set && setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
  set = set && setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  set = set && setopt(handle, CURLOPT_MAXREDIRS, 10L) == CURLE_OK;
  set = set && setopt(handle, CURLOPT_USERAGENT, userAgent.c_str()) == CURLE_OK;
  set = set && setopt(handle, CURLOPT_TIMEOUT_MS, long(limits.whole.count())) == CURLE_OK;
  // Timeouts without signals: the process's signal handlers stay its own.
  set = set && setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  set = set && setopt(handle, CURLOPT_WRITEFUNCTION, &AppendBody) == CURLE_OK;
  set = set && setopt(handle, CURLOPT_WRITEDATA, &body) == CURLE_OK;
  if (!set || api->easyPerform(handle) != CURLE_OK) return std::nullopt;
  return std::move(body.text);
}

}  // namespace vexlor
