#pragma once
// A real terminal for end-to-end tests: a detached tmux session of a given
// size running one shell command, read back with capture-pane. The server
// is private to the session (its own socket) and killed at the end.
//
//   TmuxSession tmux(folder.Path("tmux.sock"), 80, 24, "./tamboro song.ktb 2; echo DONE; sleep 60");
//   const std::string screen = tmux.WaitFor("DONE");

#include <gtest/gtest.h>

#include <string>

namespace tamboro::testing {

class TmuxSession {
 public:
  // Starts the session; started() says whether tmux could, and why not
  // (tmux not installed names its package).
  TmuxSession(std::string socket, int columns, int rows, const std::string& command);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  ::testing::AssertionResult started() const;
  // The screen as shown; `join` puts wrapped lines back together.
  std::string Capture(bool join = false) const;
  // The screen once it shows `text`, or as it is after the timeout.
  std::string WaitFor(const std::string& text, int timeout_ms = 10000, bool join = false) const;
  // Keys as tmux names them ("C-c").
  bool SendKeys(const std::string& keys) const;

 private:
  std::string Tmux() const;

  std::string socket_;
  std::string not_started_;  // why the session is not running; "" when it is
};

}  // namespace tamboro::testing
