#include "platform/console_output.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/console_text.h"
#include "platform/windows_support.h"

namespace tamboro {
namespace {

// The most UTF-16 units one WriteConsoleW call is given: consoles before
// Windows 8 refuse a write much over 64 KiB.
constexpr size_t kLargestWrite = 8192;

// The screen's sequences by their final letter and parameters.
constexpr char kCursorPosition = 'H';
constexpr char kEraseInDisplay = 'J';
constexpr char kEraseInLine = 'K';
constexpr char kGraphicRendition = 'm';
constexpr char kSetMode = 'h';
constexpr char kResetMode = 'l';
constexpr int kCursorShown = 25;  // the private mode "?25"
// What an erase takes: from the cursor on, up to the cursor, or all.
constexpr int kEraseToEnd = 0;
constexpr int kEraseToCursor = 1;
constexpr int kEraseAll = 2;

int Parameter(const ControlSequence& sequence, size_t index) {
  return index < sequence.parameters.size() ? sequence.parameters[index] : 0;
}

class WindowsConsoleOutput : public ConsoleOutput {
 public:
  WindowsConsoleOutput(std::FILE* stream, HANDLE console, WORD attributes)
      : stream_(stream), console_(console), attributes_(attributes) {}

  bool Write(std::string_view text) override {
    std::fflush(stream_);
    pending_.append(text);
    const std::string_view all(pending_);
    size_t done = 0;
    bool written = true;
    while (written && done < all.size()) {
      const std::string_view rest = all.substr(done);
      if (rest.front() == '\x1b') {
        const ControlSequence sequence = ReadControlSequence(rest);
        if (sequence.length == 0) break;  // its rest is still to come
        written = Do(sequence);
        done += sequence.length;
      } else {
        const std::string_view run = rest.substr(0, rest.find('\x1b'));
        const size_t whole = WholeUtf8Length(run);
        if (whole == 0) break;  // a character whose rest is still to come
        written = WriteText(run.substr(0, whole));
        done += whole;
      }
    }
    pending_.erase(0, done);
    return written;
  }

 private:
  bool WriteText(std::string_view utf8) {
    // A byte that is no UTF-8 shows as U+FFFD.
    const std::wstring wide = windows::Utf16(utf8);
    for (size_t done = 0; done < wide.size();) {
      size_t count = std::min(kLargestWrite, wide.size() - done);
      // The two halves of a surrogate pair go in one call.
      if (count < wide.size() - done && IS_HIGH_SURROGATE(wide[done + count - 1])) --count;
      DWORD written = 0;
      if (!::WriteConsoleW(console_, wide.data() + done, static_cast<DWORD>(count), &written, nullptr) ||
          written == 0) {
        return false;
      }
      done += written;
    }
    return true;
  }

  bool Do(const ControlSequence& sequence) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(console_, &info)) return false;
    const SMALL_RECT& window = info.srWindow;
    const COORD cursor = info.dwCursorPosition;
    const SHORT width = info.dwSize.X;
    if (sequence.private_mode) {
      if ((sequence.final != kSetMode && sequence.final != kResetMode) ||
          Parameter(sequence, 0) != kCursorShown) {
        return true;
      }
      CONSOLE_CURSOR_INFO shown;
      if (!::GetConsoleCursorInfo(console_, &shown)) return false;
      shown.bVisible = sequence.final == kSetMode;
      return ::SetConsoleCursorInfo(console_, &shown) != 0;
    }
    switch (sequence.final) {
      case kCursorPosition: {
        // Rows and columns of the window, from 1 (0 is 1 too), kept inside it.
        const int row = std::max(Parameter(sequence, 0), 1);
        const int column = std::max(Parameter(sequence, 1), 1);
        const COORD to{static_cast<SHORT>(std::min<int>(window.Left + column - 1, window.Right)),
                       static_cast<SHORT>(std::min<int>(window.Top + row - 1, window.Bottom))};
        return ::SetConsoleCursorPosition(console_, to) != 0;
      }
      case kEraseInDisplay: {
        const COORD first{0, window.Top};
        const COORD after{0, static_cast<SHORT>(window.Bottom + 1)};
        switch (Parameter(sequence, 0)) {
          case kEraseToEnd: return Erase(cursor, after, width, info.wAttributes);
          case kEraseToCursor: return Erase(first, Next(cursor), width, info.wAttributes);
          case kEraseAll: return Erase(first, after, width, info.wAttributes);
          default: return true;
        }
      }
      case kEraseInLine: {
        const COORD start{0, cursor.Y};
        const COORD end{0, static_cast<SHORT>(cursor.Y + 1)};
        switch (Parameter(sequence, 0)) {
          case kEraseToEnd: return Erase(cursor, end, width, info.wAttributes);
          case kEraseToCursor: return Erase(start, Next(cursor), width, info.wAttributes);
          case kEraseAll: return Erase(start, end, width, info.wAttributes);
          default: return true;
        }
      }
      case kGraphicRendition:
        // Only the reset: the screen sets no colours.
        if (sequence.parameters.empty() || (sequence.parameters.size() == 1 && sequence.parameters[0] == 0)) {
          return ::SetConsoleTextAttribute(console_, attributes_) != 0;
        }
        return true;
      default: return true;  // nothing the screen writes
    }
  }

  static COORD Next(COORD cell) { return {static_cast<SHORT>(cell.X + 1), cell.Y}; }

  // Blanks the cells from `from` up to `to` (not included), read row by
  // row, in the colours text is written in; the cursor stays.
  bool Erase(COORD from, COORD to, SHORT width, WORD attributes) {
    const long first = static_cast<long>(from.Y) * width + from.X;
    const long end = static_cast<long>(to.Y) * width + to.X;
    if (end <= first) return true;
    const auto count = static_cast<DWORD>(end - first);
    DWORD done = 0;
    return ::FillConsoleOutputCharacterW(console_, L' ', count, from, &done) &&
           ::FillConsoleOutputAttribute(console_, attributes, count, from, &done);
  }

  std::FILE* stream_;
  HANDLE console_;
  WORD attributes_;      // the colours the console had: what a reset returns to
  std::string pending_;  // the start of a character or sequence whose rest is still to come
};

}  // namespace

std::unique_ptr<ConsoleOutput> OpenConsoleOutput(std::FILE* stream) {
  const int fd = ::_fileno(stream);
  if (fd < 0) return nullptr;
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (handle == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(handle, &info)) return nullptr;
  return std::make_unique<WindowsConsoleOutput>(stream, handle, info.wAttributes);
}

}  // namespace tamboro
