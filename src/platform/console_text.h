#pragma once
// The program's console text as a console without escape sequences of its
// own reads it: whole UTF-8 characters, and the control sequences (ECMA-48
// CSI: ESC '[', parameters, a final letter) that position the cursor and
// erase, each read whole before anything is done with it.

#include <cstddef>
#include <string_view>
#include <vector>

namespace tamboro {

struct ControlSequence {
  size_t length = 0;  // its bytes; 0 when the text ends before the sequence does
  char final = 0;     // the letter that says what it does ('H', 'K'); 0 for an escape that is no CSI
  bool private_mode = false;    // '?' before the parameters ("\x1b[?25h")
  std::vector<int> parameters;  // as given, an empty one as 0 (each sequence's default)
};

// The sequence `text` starts with (its first byte is ESC). One that runs
// on past any sensible length, or meets a byte no sequence holds, ends
// there with no final letter.
ControlSequence ReadControlSequence(std::string_view text);

// How many bytes from the start of `text` hold whole UTF-8 characters: all
// of it, less a last character whose bytes have not all come yet. A byte
// that can start no character counts as whole (it shows as a replacement).
size_t WholeUtf8Length(std::string_view text);

}  // namespace tamboro
