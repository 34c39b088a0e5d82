#include "support/user_interrupt.h"

#include <windows.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/interrupt.h"

namespace tamboro::testing {
namespace {

// Long enough for the system to start the handler's thread on a busy
// machine; a second interrupt's wait ends with the process.
constexpr auto kHandlerWait = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(5);

// A console of the process's own, so the event reaches no other program.
void OwnConsole() {
  static const bool made = [] {
    ::FreeConsole();
    if (!::AllocConsole()) {
      throw std::runtime_error("AllocConsole: system error " + std::to_string(::GetLastError()));
    }
    // A process started in a new process group ignores Ctrl-C until told.
    ::SetConsoleCtrlHandler(nullptr, FALSE);
    return true;
  }();
  (void)made;
}

}  // namespace

void UserInterrupt() {
  OwnConsole();
  const bool first = PendingInterrupt() == 0;
  if (!::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
    throw std::runtime_error("GenerateConsoleCtrlEvent: system error " + std::to_string(::GetLastError()));
  }
  const auto deadline = std::chrono::steady_clock::now() + kHandlerWait;
  while (std::chrono::steady_clock::now() < deadline && (!first || PendingInterrupt() == 0)) {
    std::this_thread::sleep_for(kPoll);
  }
}

bool EndedByInterrupt(int status) { return static_cast<DWORD>(status) == STATUS_CONTROL_C_EXIT; }

}  // namespace tamboro::testing
