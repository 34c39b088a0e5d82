#include "platform/program_path.h"

#include <windows.h>

#include "platform/windows_support.h"

namespace tamboro {
namespace {

// The longest path the system has (its "\\?\" form).
constexpr DWORD kLongestPath = 32768;

}  // namespace

std::string ExecutableDir() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    // Cut short: the buffer was too small.
    if (path.size() >= kLongestPath) return {};
    path.resize(path.size() * 2);
  }
  const size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return {};
  path.resize(separator + 1);  // with its separator, '\' as the system gives it
  return windows::Utf8(path).value_or(std::string());
}

}  // namespace tamboro
