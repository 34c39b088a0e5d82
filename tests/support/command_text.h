#pragma once
// Reading the plan's command lines back, as the real sound tool and a
// command interpreter would: the reference runner runs them so, and tests
// check that each line says what its operation does.

#include <optional>
#include <string>
#include <vector>

#include "render/command.h"

namespace tamboro::testing {

struct CommandWord {
  std::string text;
  bool quoted = false;  // held a double-quoted stretch
};

// Splits a line into words: runs of blanks (spaces, tabs) separate words; a
// double-quoted stretch, blanks included, is part of the word it stands in
// and loses its quotes. False, with the reason, for an unclosed quote.
bool SplitCommandLine(const std::string& line, std::vector<CommandWord>* words,
                      std::string* error);

struct SoxInput {
  std::string path;
  std::optional<double> factor;  // "-v F" before it
  size_t word = 0;               // index of its path in the words
};

struct SoxEffect {
  std::string name;  // "trim", "reverse", "pan", "reverb", "fade" or "pad"
  std::vector<std::string> args;
  size_t word = 0;   // index of its name in the words
};

// sox [-m] {[-v F] input}... [-c N] [-r R] [-b B [-e floating-point]] [-C Q]
//     output {effect [args]}...
struct SoxCommand {
  bool mix = false;
  std::vector<SoxInput> inputs;
  int channels = 0;  // "-c N" before the output; 0 when not given
  int rate = 0;      // "-r R" before the output; 0 when not given
  int bits = 0;      // "-b B" before the output; 0 when not given
  bool floating = false;  // "-e floating-point" before the output
  std::optional<double> compression;  // "-C Q" before the output
  std::string output;
  size_t output_word = 0;
  std::vector<SoxEffect> effects;
};

// Reads the words after the program name. Only the forms above are known:
// trim with one or two times, reverse, pan with one value, reverb with up
// to four numbers, "fade t 0 <stop> <fade-out>", "pad <before> <after>" and
// dither without options. False, with the reason, for anything else.
bool ParseSoxCommand(const std::vector<CommandWord>& words, SoxCommand* command,
                     std::string* error);

// The operation a whole line stands for: "copy", "del", or a sound-tool
// line ("sox" or "sox.exe"); paths as the line writes them. False, with
// the reason, for a line the renderer would never write.
bool ParseCommandLine(const std::string& line, Operation* operation, std::string* error);

// A readable form of an operation, paths with '\' read as '/' (as sample
// names are), so two operations can be compared and a difference shown.
std::string DescribeOperation(const Operation& operation);

// True when the command's line, read back, says what its operation does;
// otherwise the two, described.
bool LineMatchesOperation(const Command& command, std::string* difference);

}  // namespace tamboro::testing
