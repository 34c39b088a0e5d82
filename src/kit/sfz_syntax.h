#pragma once
// The SFZ format's syntax, without its meaning: headers (<region>),
// opcodes (name=value, a value running to the end of the line or to the
// next opcode, so sample names may hold blanks), the directives #include
// "file" and #define $NAME value, and comments (// and /* */). The reader
// hands each to a visitor in the text's order, with its line.

#include <cstddef>
#include <string>
#include <string_view>

namespace tamboro {

class SfzSyntaxVisitor {
 public:
  virtual ~SfzSyntaxVisitor() = default;
  // Each returns false to stop the reading.
  virtual bool Header(std::string_view name, size_t line) = 0;
  virtual bool Opcode(std::string_view name, std::string_view value, size_t line) = 0;
  virtual bool Include(std::string_view name, size_t line) = 0;
  virtual bool Define(std::string_view name, std::string_view value, size_t line) = 0;
  // Text that is none of these (a word with no '='), passed over.
  virtual bool Unreadable(std::string_view text, size_t line) = 0;
  // Text that leaves what follows in doubt (a header with no '>', an
  // #include with no quoted name): the reading stops.
  virtual void Fault(const std::string& what, size_t line) = 0;
};

// Reads the text to its end or until the visitor stops it (false then).
bool ReadSfzSyntax(std::string_view text, SfzSyntaxVisitor& visitor);

}  // namespace tamboro
