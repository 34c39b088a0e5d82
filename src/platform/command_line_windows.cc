#include "platform/command_line.h"

#include <windows.h>

#include "platform/windows_support.h"

// The C runtime's own splitter, which made argv: its rules (quotes,
// backslashes before quotes) and its count are the ones the program saw.
// Shell32's CommandLineToArgvW would load shell32 into every run, whose
// start alone costs a run tens of milliseconds.
struct WideStartupInfo {
  int new_mode;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expand_wildcards,
                              WideStartupInfo* info);

namespace tamboro {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  WideStartupInfo info{0};
  std::vector<std::string> args;
  if (__wgetmainargs(&count, &wide, &environment, 0, &info) != 0 || wide == nullptr) {
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return args;
  }
  for (int i = 0; i < count; ++i) args.push_back(windows::Utf8FromWide(wide[i]));
  return args;
}

}  // namespace tamboro
