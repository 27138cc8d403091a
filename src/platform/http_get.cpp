#include "platform/http_get.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace vexlor {

namespace {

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

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

}  // namespace

bool InitialiseNetwork() {
  static std::mutex mutex;
  static bool ready = false;
  const std::lock_guard lock(mutex);
  if (!ready) ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

std::optional<std::string> HttpGet(const std::string& address, const std::string& userAgent,
                                   const HttpGetLimits& limits) {
  if (!InitialiseNetwork()) return std::nullopt;
  const std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) return std::nullopt;
  Body body{{}, limits.maxBodyBytes};
  CURL* handle = curl.get();
  bool set = curl_easy_setopt(handle, CURLOPT_URL, address.c_str()) == CURLE_OK;
  set = set && curl_easy_setopt(handle, CURLOPT_DEFAULT_PROTOCOL, "http") == CURLE_OK;
  set = set && curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  set = set && curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
  set = set && curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  set = set && curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L) == CURLE_OK;
  set = set && curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent.c_str()) == CURLE_OK;
  set = set && curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(limits.whole.count())) == CURLE_OK;
  // Timeouts without signals: the process's signal handlers stay its own.
  set = set && curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  set = set && curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendBody) == CURLE_OK;
  set = set && curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body) == CURLE_OK;
  if (!set || curl_easy_perform(handle) != CURLE_OK) return std::nullopt;
  return std::move(body.text);
}

}  // namespace vexlor
