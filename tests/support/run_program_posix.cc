/*
 * Finds programs on PATH and runs them with posix_spawn, with no shell involved. RunProgram sends
 * the child's standard error through a pipe and reads it to end of file before waiting for the
 * child, so the reason text is complete when the exit status is checked.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

extern char** environ;

namespace tamboro::testing {

// The program's path as the shell would find it, or "".
std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  // An unset PATH falls back to /usr/bin:/bin.
  std::string_view folders = path ? path : "/usr/bin:/bin";
  while (true) {
    const size_t colon = folders.find(':');
    std::string candidate(folders.substr(0, colon));
    // An empty PATH entry, as in "a::b" or a leading colon, stands for the current folder, hence
    // "./".
    candidate += (candidate.empty() ? "./" : "/") + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return "";
    folders.remove_prefix(colon + 1);
  }
}

bool RunProgram(const std::vector<std::string>& argv, std::string* error) {
  int pipefd[2];
  if (::pipe(pipefd) != 0) {
    *error = "cannot make a pipe";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  // The write end becomes the child's fd 2; once the child exits and the parent has closed its own
  // copy, read sees end of file.
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipefd[1]);
  std::string err;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) err.append(buf, static_cast<size_t>(n));
  ::close(pipefd[0]);
  // A spawn failure is reported only after the pipe is drained and closed, so neither descriptor
  // is left open.
  if (rc != 0) {
    *error = "cannot start " + argv[0];
    return false;
  }
  int status = 0;
  // A child killed by a signal or exiting nonzero is a failure, with the collected standard error
  // as the reason.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = argv[0] + " failed: " + err;
    return false;
  }
  return true;
}

}  // namespace tamboro::testing
