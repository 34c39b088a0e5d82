#include "platform/interrupt.h"

#include <windows.h>

#include <csignal>

#include "platform/interrupt_notes.h"
#include "platform/windows_support.h"

namespace tamboro {
namespace {

// On its own thread, the handler may do what any thread does.
void Delete(const char* path) { ::DeleteFileW(windows::Utf16(path).c_str()); }

// The console's events, on a thread of their own: Ctrl-C and Ctrl-Break
// as SIGINT and SIGBREAK, the console's closing as SIGTERM.
BOOL WINAPI Note(DWORD event) {
  int signal = 0;
  switch (event) {
    case CTRL_C_EVENT: signal = SIGINT; break;
    case CTRL_BREAK_EVENT: signal = SIGBREAK; break;
    case CTRL_CLOSE_EVENT: signal = SIGTERM; break;
    default: return FALSE;  // the others end the process the system's way
  }
  const bool first = interrupt_notes::NoteCaught(signal);
  if (event == CTRL_CLOSE_EVENT) {
    // The system ends the process some five seconds after this event,
    // unwound or not, and at once when the handler returns: the temporary
    // files go now, and the work, which sees the note at its next check,
    // has what is left to say so in its log and end by EndBySignal.
    interrupt_notes::RemoveNotedFiles(Delete);
    ::Sleep(INFINITE);
  }
  if (first) return TRUE;
  // The second: no more waiting for the unwinding. The files being written
  // were opened to allow this: each goes when the process has ended.
  interrupt_notes::RemoveNotedFiles(Delete);
  EndBySignal(signal);
}

}  // namespace

void CatchInterrupts() {
  // It fails only for a handler the system cannot take, which this is not.
  // Neither SIGPIPE nor SIGXFSZ exists here: a write to a closed pipe or
  // past a quota fails like any write.
  (void)::SetConsoleCtrlHandler(Note, TRUE);
}

void EndBySignal(int) {
  // The status Windows gives a program Ctrl-C ended, whatever the event,
  // ended as abruptly as a signal would.
  ::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  ::ExitProcess(STATUS_CONTROL_C_EXIT);  // only if the first did not end it
}

}  // namespace tamboro
