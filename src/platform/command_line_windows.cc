#include "platform/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/windows_support.h"

namespace tamboro {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  // Split by the same rules the C runtime used for argv (quotes, backslashes
  // before quotes), so both agree on how many arguments there are.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (wide == nullptr) {
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return args;
  }
  for (int i = 0; i < count; ++i) args.push_back(windows::Utf8FromWide(wide[i]));
  LocalFree(wide);
  return args;
}

}  // namespace tamboro
