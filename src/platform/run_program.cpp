/*
 * Spawns a program with posix_spawnp, its three standard streams opened on /dev/null, then polls
 * it every 2 ms until it exits or the time limit passes, at which point it is killed and reaped.
 */
#include "platform/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace vexlor {

namespace {

// Waits for the child, killing it once the limit has passed.
void WaitBounded(pid_t child, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    // waitpid returns 0 while the child still runs; an error other than an interrupt (the child
    // already reaped, say) also ends the wait.
    if (done == child || (done < 0 && errno != EINTR)) return;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(child, SIGKILL);
      // The blocking wait after SIGKILL reaps the child so no zombie is left, retrying whenever a
      // signal interrupts it.
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return;
    }
    const timespec pause{0, 2'000'000};
    ::nanosleep(&pause, nullptr);
  }
}

}  // namespace

bool RunProgramAndWait(const std::string& program, const std::vector<std::string>& args,
                       std::chrono::milliseconds limit) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  // The argument vector handed to posix_spawnp must end in a null pointer.
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int result = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) return false;
  WaitBounded(child, limit);
  return true;
}

}  // namespace vexlor
