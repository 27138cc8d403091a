/*
 * Runs update_server.py as a child process and gives it the request log and the file target as
 * arguments. The constructor writes "250" into the target and creates an empty log before the
 * script starts, then reads the server's port from the first line of its stdout through a pipe.
 * Requests reads the log back as one request per line, split at the first tab, and the destructor
 * kills the child and reaps it.
 */
#include "support/local_http_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace vexlor::testing {

namespace {

// The port the server prints on its first line; 0 when none comes within `limit`.
int ReadPort(int fd, std::chrono::milliseconds limit) {
  // There is one deadline for the whole line: each poll waits only for the time left, so several
  // partial reads together still stay within `limit`.
  const auto end = std::chrono::steady_clock::now() + limit;
  std::string line;
  while (line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0) return 0;
    char buffer[64];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0) return 0;
    line.append(buffer, std::size_t(count));
  }
  // atoi reads the leading digits and stops at the newline; a line that does not start with a
  // number gives 0.
  return std::atoi(line.c_str());
}

}  // namespace

LocalUpdateServer::LocalUpdateServer()
    : log_(dir_.File("requests.log")), fileTarget_(dir_.File("latest.txt")) {
  std::ofstream(fileTarget_) << "250\n";
  std::ofstream(log_).flush();
  int output[2];
  // Without a pipe, pid_ stays -1 and port_ stays 0, so Port() reports the failure and the
  // destructor does nothing.
  if (pipe2(output, O_CLOEXEC) != 0) return;
  const std::string script = std::string(VEXLOR_TEST_SUPPORT_DIR) + "/update_server.py";
  pid_ = fork();
  if (pid_ == 0) {
    // The child's stdout becomes the pipe's write end. The dup2 copy does not carry O_CLOEXEC, so
    // it survives the exec while the original descriptors close.
    dup2(output[1], STDOUT_FILENO);
    execlp("python3", "python3", script.c_str(), log_.c_str(), fileTarget_.c_str(), nullptr);
    // Reached only if the exec fails; _exit ends the child without running the parent's exit
    // handlers.
    _exit(127);
  }
  // The parent closes its write end so that a child that exits without printing makes read return
  // 0 instead of blocking.
  close(output[1]);
  if (pid_ > 0) port_ = ReadPort(output[0], std::chrono::seconds(10));
  close(output[0]);
}

LocalUpdateServer::~LocalUpdateServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

std::string LocalUpdateServer::Host(const std::string& kind) const {
  return "127.0.0.1:" + std::to_string(port_) + "/" + kind + "/";
}

std::vector<LocalUpdateServer::Request> LocalUpdateServer::Requests() const {
  std::vector<Request> requests;
  std::ifstream log(log_);
  for (std::string line; std::getline(log, line);) {
    const std::size_t tab = line.find('\t');
    // A line with no tab becomes a path with an empty User-Agent.
    requests.push_back({line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1)});
  }
  return requests;
}

}  // namespace vexlor::testing
