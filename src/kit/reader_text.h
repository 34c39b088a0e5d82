#pragma once
// Small pieces of text handling the kit readers share: numbers read the
// same way whatever the locale, and outside text made fit for a note.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamboro {

// The number the whole text (blanks around it aside) spells, a leading '+'
// allowed; none for anything else, infinities and NaN included.
std::optional<double> ReadNumber(std::string_view text);

// The number as an int when it is one within [lo, hi]; a fraction is cut
// toward zero, as the formats' integer fields are read by their players.
std::optional<int> ReadInt(std::string_view text, int lo, int hi);

// The text with control characters shown as '?': a path or name from a
// file, fit for one line.
std::string Printable(std::string_view text);

// Outside text fit for a one-line note: control characters shown as '?',
// cut short past a bound; and the same in double quotes.
std::string TextForNote(std::string_view text);
std::string QuotedForNote(std::string_view text);

// "what: "a", "b", "c" and 4 more": a list of outside names in one note.
std::string ListNote(std::string_view what, const std::vector<std::string>& names);

// "1 region", "3 regions".
std::string Counted(size_t count, std::string_view one, std::string_view many);

// Names compared as the kit formats and the file systems compare them:
// ASCII letters in either case, every other byte as it is.
std::string AsciiLowered(std::string_view text);
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);
bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view tail);

// The line (from 1) that the byte at `offset` of `text` lies on.
size_t LineAt(std::string_view text, size_t offset);

}  // namespace tamboro
