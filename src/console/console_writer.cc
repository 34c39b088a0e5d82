#include "console/console_writer.h"

#include <cstdio>
#include <iostream>

#include "platform/console_output.h"

namespace tamboro {
namespace {

// Text for a console goes to it directly, after whatever went through the
// stream before (the stream hands that on to the C stream, which the
// console output writes first). A console that refuses text gets it and
// everything after as bytes, as a pipe would.
void WriteText(std::ostream& stream, std::unique_ptr<ConsoleOutput>& console, std::string_view text) {
  if (console != nullptr) {
    stream.flush();
    if (console->Write(text)) return;
    console.reset();
  }
  stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

StdoutWriter::StdoutWriter() : console_(OpenConsoleOutput(stdout)) {}
StdoutWriter::~StdoutWriter() = default;

// std::cout rather than raw stdio: reading std::cin flushes it first, so a
// prompt is always on screen before the program waits for an answer.
void StdoutWriter::Write(std::string_view text) { WriteText(std::cout, console_, text); }

void StdoutWriter::Flush() { std::cout.flush(); }

StderrWriter::StderrWriter() : console_(OpenConsoleOutput(stderr)) {}
StderrWriter::~StderrWriter() = default;

// Through std::cerr too, so it keeps its order with what else the program
// writes there.
void StderrWriter::Write(std::string_view text) { WriteText(std::cerr, console_, text); }

void StderrWriter::Flush() { std::cerr.flush(); }

}  // namespace tamboro
