#pragma once
// The console window the program's input comes from, read as the user types
// at it rather than as a stream: a wait there is for a fresh Enter, whatever
// an earlier read left of its line or keys pressed while the run went on.

namespace tamboro {

// Drops what was typed at the console before, then waits until Enter is
// pressed there. False, having read nothing, when standard input is no
// console (on POSIX never one: a terminal is read as a stream) or the
// console cannot be read.
bool WaitForEnterAtConsole();

}  // namespace tamboro
