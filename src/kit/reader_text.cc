/*
 * Text helpers for the kit readers. Numbers are read with std::from_chars, which ignores the
 * locale, and ints are read as truncated numbers within bounds. Outside text is made fit for
 * one-line notes: ListNote quotes each name through QuotedForNote, which cuts through TextForNote,
 * which masks through Printable. Also counts with plurals, line numbers from byte offsets, and
 * comparisons that ignore only ASCII case.
 */
#include "kit/reader_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tamboro {
namespace {

// Names quoted in a note are cut here, and a list stops after so many.
constexpr size_t kMaxQuotedBytes = 80;
// Past eight names, a list ends with "and N more".
constexpr size_t kMaxListedNames = 8;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<double> ReadNumber(std::string_view text) {
  text = Trimmed(text);
  // std::from_chars takes no leading '+', so one is dropped first. "+-5" keeps its '+' and fails
  // instead of reading -5; a lone "+" stays and fails.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so "1.5x" fails. from_chars reads "inf" and "nan", which
  // isfinite then refuses.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> ReadInt(std::string_view text, int lo, int hi) {
  const std::optional<double> value = ReadNumber(text);
  if (!value) return std::nullopt;
  // The bound is checked on the truncated double before the cast, so 127.9 passes hi 127 as 127
  // and a huge value cannot overflow int.
  const double whole = std::trunc(*value);
  if (whole < lo || whole > hi) return std::nullopt;
  return static_cast<int>(whole);
}

std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    // Only ASCII control bytes and DEL are masked; bytes at 0x80 and above stay, so UTF-8 text
    // survives.
    if (byte < 0x20 || byte == 0x7f) c = '?';
  }
  return shown;
}

std::string TextForNote(std::string_view text) {
  size_t cut = text.size();
  if (cut > kMaxQuotedBytes) {
    cut = kMaxQuotedBytes;
    // Not inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  }
  std::string shown = Printable(text.substr(0, cut));
  // The mark is added only when something was cut.
  if (cut < text.size()) shown += "...";
  return shown;
}

std::string QuotedForNote(std::string_view text) { return "\"" + TextForNote(text) + "\""; }

std::string ListNote(std::string_view what, const std::vector<std::string>& names) {
  std::string note(what);
  note += ": ";
  const size_t shown = std::min(names.size(), kMaxListedNames);
  for (size_t i = 0; i < shown; ++i) {
    if (i > 0) note += ", ";
    note += QuotedForNote(names[i]);
  }
  // For 11 names, eight are quoted and " and 3 more" follows.
  if (names.size() > shown) note += " and " + std::to_string(names.size() - shown) + " more";
  return note;
}

std::string Counted(size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

size_t LineAt(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  // Lines are counted by the newlines before the offset; an offset past the end counts every
  // newline.
  return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(offset), '\n'));
}

namespace {
// Unlike tolower, this ignores the locale and leaves every byte outside A..Z unchanged.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string AsciiLowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = AsciiLower(c);
  return lowered;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && SameIgnoringAsciiCase(text.substr(text.size() - tail.size()), tail);
}

}  // namespace tamboro
