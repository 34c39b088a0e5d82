#include "kit/sfz_syntax.h"

#include <algorithm>
#include <cctype>

namespace tamboro {
namespace {

// Blanks within a line; '\r' of a Windows line end counts as one.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Opcode names are letters, digits and '_'; a $NAME of #define may stand in one.
bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

class SyntaxReader {
 public:
  SyntaxReader(std::string_view text, SfzSyntaxVisitor& visitor) : text_(text), visitor_(visitor) {}

  bool Read() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (IsBlank(c)) {
        ++pos_;
      } else if (CommentAt(pos_)) {
        SkipComment();
      } else if (c == '<') {
        if (!ReadHeader()) return false;
      } else if (c == '#') {
        if (!ReadDirective()) return false;
      } else if (!ReadOpcode()) {
        return false;
      }
    }
    return true;
  }

 private:
  bool CommentAt(size_t at) const {
    return at + 1 < text_.size() && text_[at] == '/' && (text_[at + 1] == '/' || text_[at + 1] == '*');
  }

  // Past a // comment to its line's end, or past a /* */ one (to the
  // text's end when it is never closed), counting the lines it spans.
  void SkipComment() {
    if (text_[pos_ + 1] == '/') {
      pos_ = std::min(text_.find('\n', pos_), text_.size());
      return;
    }
    const size_t close = text_.find("*/", pos_ + 2);
    const size_t end = close == std::string_view::npos ? text_.size() : close + 2;
    line_ += static_cast<size_t>(std::count(text_.begin() + static_cast<ptrdiff_t>(pos_),
                                            text_.begin() + static_cast<ptrdiff_t>(end), '\n'));
    pos_ = end;
  }

  size_t NameEnd(size_t from) const {
    while (from < text_.size() && IsNameChar(text_[from])) ++from;
    return from;
  }

  bool OpcodeAt(size_t at) const {
    const size_t end = NameEnd(at);
    return end > at && end < text_.size() && text_[end] == '=';
  }

  size_t SkipBlanks(size_t from) const {
    while (from < text_.size() && IsBlank(text_[from])) ++from;
    return from;
  }

  // The end of a value that starts at `from`: the line's end, a header, a
  // comment, or the blanks before the next opcode. Blanks inside are kept
  // (sample names hold them); ValueText drops those around it.
  size_t ValueEnd(size_t from) const {
    size_t at = from;
    while (at < text_.size()) {
      const char c = text_[at];
      if (c == '\n' || c == '\r' || c == '<' || CommentAt(at)) break;
      if (IsBlank(c)) {
        const size_t next = SkipBlanks(at);
        if (next < text_.size() && OpcodeAt(next)) break;
        at = next;
        continue;
      }
      ++at;
    }
    return at;
  }

  std::string_view ValueText(size_t from, size_t end) const {
    std::string_view value = text_.substr(from, end - from);
    while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
    return value;
  }

  bool ReadHeader() {
    const size_t close = text_.find_first_of(">\n", pos_ + 1);
    if (close == std::string_view::npos || text_[close] != '>') {
      visitor_.Fault("a header with no '>'", line_);
      return false;
    }
    std::string_view name = text_.substr(pos_ + 1, close - pos_ - 1);
    while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
    while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
    pos_ = close + 1;
    return visitor_.Header(name, line_);
  }

  bool ReadDirective() {
    const size_t word_end = NameEnd(pos_ + 1);
    const std::string_view word = text_.substr(pos_ + 1, word_end - pos_ - 1);
    if (word == "include") {
      const size_t open = SkipBlanks(word_end);
      const size_t close = open < text_.size() && text_[open] == '"' ? text_.find_first_of("\"\n", open + 1)
                                                                      : std::string_view::npos;
      if (close == std::string_view::npos || text_[close] != '"') {
        visitor_.Fault("an #include with no file name in double quotes", line_);
        return false;
      }
      pos_ = close + 1;
      return visitor_.Include(text_.substr(open + 1, close - open - 1), line_);
    }
    if (word == "define") {
      const size_t name_start = SkipBlanks(word_end);
      const size_t name_end = NameEnd(name_start);
      if (name_start < text_.size() && text_[name_start] == '$' && name_end > name_start + 1) {
        const size_t value_start = SkipBlanks(name_end);
        size_t value_end = value_start;
        while (value_end < text_.size() && text_[value_end] != '\n' && text_[value_end] != '\r' &&
               !CommentAt(value_end)) {
          ++value_end;
        }
        pos_ = value_end;
        return visitor_.Define(text_.substr(name_start, name_end - name_start),
                               ValueText(value_start, value_end), line_);
      }
    }
    // An unknown directive, or a #define with no $NAME: its line is passed over.
    const size_t line_end = std::min(text_.find('\n', pos_), text_.size());
    const std::string_view line = ValueText(pos_, line_end);
    pos_ = line_end;
    return visitor_.Unreadable(line, line_);
  }

  bool ReadOpcode() {
    if (!OpcodeAt(pos_)) {
      size_t end = pos_ + 1;
      while (end < text_.size() && text_[end] != '\n' && !IsBlank(text_[end]) && text_[end] != '<' &&
             !CommentAt(end)) {
        ++end;
      }
      const std::string_view word = text_.substr(pos_, end - pos_);
      pos_ = end;
      return visitor_.Unreadable(word, line_);
    }
    const size_t name_end = NameEnd(pos_);
    const std::string_view name = text_.substr(pos_, name_end - pos_);
    const size_t value_end = ValueEnd(name_end + 1);
    const std::string_view value = ValueText(name_end + 1, value_end);
    pos_ = value_end;
    return visitor_.Opcode(name, value, line_);
  }

  std::string_view text_;
  SfzSyntaxVisitor& visitor_;
  size_t pos_ = 0;
  size_t line_ = 1;
};

}  // namespace

bool ReadSfzSyntax(std::string_view text, SfzSyntaxVisitor& visitor) {
  // A UTF-8 byte order mark is no text of the file.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return SyntaxReader(text, visitor).Read();
}

}  // namespace tamboro
