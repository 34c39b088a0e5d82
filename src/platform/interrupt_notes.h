#pragma once
// What the two halves of the interrupt handling share (interrupt.cc keeps
// it): the note of the event caught and the table of temporary files being
// written. Only the platform module's interrupt files include this.

namespace tamboro::interrupt_notes {

// Notes `signal` as caught; true when it is the first one.
bool NoteCaught(int signal);

// Calls `remove` with the path of every temporary file noted now. Safe in
// a signal handler: it takes no lock and allocates nothing.
void RemoveNotedFiles(void (*remove)(const char* path));

}  // namespace tamboro::interrupt_notes
