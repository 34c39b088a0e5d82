/*
 * Drives tmux through the shell: each call builds a command from Tmux(), which names the session's
 * own socket with -S, and runs it with std::system or popen. The constructor first checks that
 * tmux is installed and keeps any reason it cannot start in not_started_. started() reports that
 * reason, and the destructor reads it to skip kill-server when no server was started.
 */
#include "support/tmux_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/missing_tool.h"

namespace tamboro::testing {

TmuxSession::TmuxSession(std::string socket, int columns, int rows, const std::string& command)
    : socket_(std::move(socket)), not_started_(MissingTool("tmux", "tmux")) {
  // Without tmux no session is tried, and not_started_ already names the package.
  if (!not_started_.empty()) return;
  // The command goes to tmux as one argument, within double quotes.
  std::string quoted;
  for (char c : command) {
    // These four keep a special meaning inside the shell's double quotes, so each gets a
    // backslash; for example, echo "$HOME" is passed as echo \"\$HOME\".
    if (c == '"' || c == '\\' || c == '$' || c == '`') quoted += '\\';
    quoted += c;
  }
  const std::string start = Tmux() + "new-session -d -x " + std::to_string(columns) + " -y " +
                            std::to_string(rows) + " \"" + quoted + "\"";
  // std::system returns the wait status, so any failure, tmux's own included, shows up as nonzero.
  if (std::system(start.c_str()) != 0) not_started_ = "tmux could not start a session: " + start;
}

TmuxSession::~TmuxSession() {
  // kill-server ends this socket's private server, and the session with it; its error output is
  // dropped.
  if (not_started_.empty()) std::system((Tmux() + "kill-server 2>/dev/null").c_str());
}

::testing::AssertionResult TmuxSession::started() const {
  if (not_started_.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << not_started_;
}

std::string TmuxSession::Tmux() const { return "tmux -S '" + socket_ + "' "; }

std::string TmuxSession::Capture(bool join) const {
  std::string screen;
  // -p prints the pane to standard output, and -J joins lines that tmux wrapped at the pane's
  // width.
  FILE* pane = popen((Tmux() + "capture-pane -p" + (join ? " -J" : "")).c_str(), "r");
  if (pane == nullptr) return screen;
  char line[1024];
  while (std::fgets(line, sizeof line, pane)) screen += line;
  pclose(pane);
  return screen;
}

std::string TmuxSession::WaitFor(const std::string& text, int timeout_ms, bool join) const {
  constexpr int kStepMs = 25;
  std::string screen = Capture(join);
  // Polls every 25 ms; waited counts only the sleeps, not the time spent capturing, so a 10000 ms
  // timeout allows up to 400 more captures.
  for (int waited = 0; waited < timeout_ms && screen.find(text) == std::string::npos; waited += kStepMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    screen = Capture(join);
  }
  return screen;
}

bool TmuxSession::SendKeys(const std::string& keys) const {
  return std::system((Tmux() + "send-keys " + keys).c_str()) == 0;
}

}  // namespace tamboro::testing
