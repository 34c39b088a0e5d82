#include "support/special_files.h"

#include <windows.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "support/wide_text.h"

namespace tamboro::testing {
namespace {

// Each open by a reader, even one that only asks what the name is, takes an
// instance; a test opens its pipe a few times at most.
constexpr DWORD kInstances = 8;
constexpr DWORD kBufferBytes = 4096;

}  // namespace

struct NamedPipe::Instances {
  std::vector<HANDLE> handles;
  ~Instances() {
    for (HANDLE handle : handles) ::CloseHandle(handle);
  }
};

NamedPipe::NamedPipe(const std::string&, const std::string& name) : instances_(std::make_unique<Instances>()) {
  std::random_device random;
  path_ = "\\\\.\\pipe\\tamboro-test-" + std::to_string(random()) + "-" + name;
  const std::wstring wide = WideText(path_);
  for (DWORD i = 0; i < kInstances; ++i) {
    const DWORD first = i == 0 ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0;
    HANDLE handle = ::CreateNamedPipeW(wide.c_str(), PIPE_ACCESS_OUTBOUND | first, PIPE_TYPE_BYTE | PIPE_WAIT,
                                       kInstances, kBufferBytes, kBufferBytes, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD why = ::GetLastError();
      throw std::runtime_error("CreateNamedPipeW " + path_ + ": system error " + std::to_string(why));
    }
    instances_->handles.push_back(handle);
  }
}

NamedPipe::~NamedPipe() = default;

std::string DevicePath() { return "NUL"; }

}  // namespace tamboro::testing
