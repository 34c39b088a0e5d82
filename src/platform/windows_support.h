#pragma once
// What the Windows halves of the platform pieces share, and nothing above
// the platform module includes: the program's text is UTF-8 and the system
// speaks UTF-16, so every path and text is converted at the call; the
// system's reasons come as its own texts; files made beside another take a
// fresh name.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/path_text.h"
#include "platform/paths.h"

namespace tamboro::windows {

// UTF-8 as the wide ("W") calls take it. A byte that is not UTF-8 becomes
// U+FFFD, so a damaged name names no file rather than another one; the
// program's own names are always UTF-8.
std::wstring Utf16(std::string_view utf8);

// The system's UTF-16 as UTF-8; empty when it holds a lone surrogate, which
// no UTF-8 text can name.
std::optional<std::string> Utf8(std::wstring_view utf16);

// UTF-8 strictly: none when the text is not valid UTF-8, which no name on
// the system can be.
std::optional<std::wstring> WideFromUtf8(std::string_view utf8);

// UTF-16 from the system as UTF-8, a lone surrogate as U+FFFD.
std::string Utf8FromWide(std::wstring_view utf16);

// The reason for an error code (GetLastError's): the common file errors in
// the words the POSIX build gives ("No such file or directory", "Permission
// denied"), so messages read alike on both; others as the system says them,
// in English where it can, without the full stop and line end.
std::string ErrorText(unsigned long code);

// The last error of the calling thread, as text.
std::string LastErrorText();

// True for the codes that mean the name, or a folder on its way, is not
// there.
bool IsMissing(unsigned long code);

// `name` in `folder` ("" is the working folder), a separator put between
// when the folder does not end in one.
std::string InFolder(const std::string& folder, std::string_view name);

// A name that no file is likely to hold yet: `prefix`, six letters or
// digits drawn afresh at each call, `suffix`.
std::string FreshName(std::string_view prefix, std::string_view suffix);

// A file handle, closed when the value goes away.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  FileHandle(FileHandle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Close(); }

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  // Hands the handle over; this one then holds none.
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  void Close() {
    if (valid()) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  HANDLE handle_;
};

// What is at the path, opened only to be asked about, links followed (a
// folder too; every sharing allowed, so a file others have open can be
// asked about). Invalid, with GetLastError's reason, when nothing can be
// opened there.
FileHandle OpenToExamine(const std::string& path);

// What the open file is: a regular file (`other` left empty, `size` set) or
// something else. False, with GetLastError's reason, when the system cannot
// tell.
bool Examine(HANDLE file, std::optional<NotRegular>* other, uint64_t* size);

}  // namespace tamboro::windows
