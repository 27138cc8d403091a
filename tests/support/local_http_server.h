#pragma once
// The update endpoint's stand-in (update_server.py) running on loopback for one test: started
// by the constructor, stopped by the destructor. See the script for what each path answers.

#include <string>
#include <sys/types.h>
#include <vector>

#include "support/temp_dir.h"

namespace vexlor::testing {

class LocalUpdateServer {
 public:
  // Waits at most ten seconds for the server to listen; Port() is 0 when it did not.
  LocalUpdateServer();
  ~LocalUpdateServer();
  LocalUpdateServer(const LocalUpdateServer&) = delete;
  LocalUpdateServer& operator=(const LocalUpdateServer&) = delete;

  int Port() const { return port_; }
  // "127.0.0.1:<port>/<kind>/", a host for the update check that answers as `kind` does.
  std::string Host(const std::string& kind) const;
  // The file a "file_redirect" answer points at.
  const std::string& FileTarget() const { return fileTarget_; }
  // Every request so far: its path and its User-Agent header.
  struct Request {
    std::string path;
    std::string userAgent;
  };
  std::vector<Request> Requests() const;

 private:
  TempDir dir_;
  std::string log_;
  std::string fileTarget_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace vexlor::testing
