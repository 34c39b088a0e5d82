/*
 * Parses a KTB file's bytes in file order with a bounds-checked cursor, filling KtbContents with
 * sample names, presence flags, secondary on/off bytes and per-drum hit times. New-layout files
 * hold a header, twenty fixed-size sample records with an on/off byte after every second one, and
 * a skipped field. Old-layout files hold one name area instead. In both layouts each drum then has
 * a 32-bit count followed by that many 32-bit hit times. The first shortfall stops parsing and
 * returns a kEndsInside problem naming where the file ended, with contents filled up to that
 * point.
 */
#include "pattern/ktb_contents.h"

#include <utility>

#include "pattern/ktb_layout.h"

namespace tamboro {

namespace {

// Walks the bytes from the start; every take says whether the bytes were there.
class ByteCursor {
 public:
  explicit ByteCursor(std::string_view bytes) : bytes_(bytes) {}

  // Cannot underflow, because Take only advances pos_ when n bytes remain, so pos_ never passes
  // bytes_.size().
  size_t left() const { return bytes_.size() - pos_; }

  // On failure both out and the position are left unchanged.
  bool Take(size_t n, std::string_view& out) {
    if (left() < n) return false;
    out = bytes_.substr(pos_, n);
    pos_ += n;
    return true;
  }

  bool TakeU32(uint32_t& out) {
    std::string_view b;
    if (!Take(4, b)) return false;
    out = ReadU32(b);
    return true;
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

std::string Numbered(const char* what, int n) { return what + std::to_string(n); }

KtbProblem EndsInside(std::string_view path, std::string where) {
  return {KtbProblemKind::kEndsInside, std::string(path), std::move(where)};
}

// A record names a sample only when it begins with "S"; the name runs to
// its first zero byte, or to the record's end when there is none.
void TakeRecord(std::string_view record, std::string& name, uint8_t& present) {
  // Records are always kSampleRecordSize bytes here, so record[0] exists.
  if (record[0] != 'S') {
    present = 0;
    return;
  }
  // When there is no zero byte, find returns npos and substr keeps the whole record.
  name.assign(record.substr(0, record.find('\0')));
  present = 1;
}

// Each zero byte ends a name and marks its slot present, and filler bytes are dropped. So "kick\0"
// followed by filler gives slot 0 the name "kick" and moves on to slot 1. A name with no closing
// zero keeps its text but is not marked present.
void TakeNameArea(std::string_view area, KtbContents& out) {
  int slot = 0;
  for (char c : area) {
    if (slot == kSampleSlots) break;  // the area holds twenty names at most
    if (c == '\0') {
      out.present[slot++] = 1;
    } else if (static_cast<uint8_t>(c) != kNameFiller) {
      out.names[slot].push_back(c);
    }
  }
}

}  // namespace

ParsedKtb ParseKtbContents(std::string_view bytes, bool new_layout, std::string_view path) {
  ParsedKtb result;
  KtbContents& out = result.contents;
  ByteCursor cursor(bytes);
  std::string_view chunk;
  const int drum_count = DrumsOf(new_layout);

  if (new_layout) {
    if (!cursor.Take(kKtbHeaderSize, chunk)) {
      result.problem = EndsInside(path, "the header");
      return result;
    }
    for (int slot = 0; slot < kSampleSlots; ++slot) {
      if (!cursor.Take(kSampleRecordSize, chunk)) {
        result.problem = EndsInside(path, Numbered("sample record ", slot + 1));
        return result;
      }
      TakeRecord(chunk, out.names[slot], out.present[slot]);
      // Odd slots hold secondary samples; after each pair's second record comes that drum's on/off
      // byte, so slot 3 is followed by drum 2's byte.
      if (slot % 2 == 1) {
        if (!cursor.Take(1, chunk)) {
          result.problem = EndsInside(path, Numbered("the secondary on/off byte of drum ", slot / 2 + 1));
          return result;
        }
        out.on_off[slot / 2] = static_cast<uint8_t>(chunk[0]);
      }
    }
    if (!cursor.Take(kSkippedFieldSize, chunk)) {
      result.problem = EndsInside(path, "the field before the hits");
      return result;
    }
  } else {
    if (!cursor.Take(kOldNameAreaSize, chunk)) {
      result.problem = EndsInside(path, "the name area");
      return result;
    }
    TakeNameArea(chunk, out);
  }

  for (int drum = 0; drum < drum_count; ++drum) {
    uint32_t count = 0;
    if (!cursor.TakeU32(count)) {
      result.problem = EndsInside(path, Numbered("the hit count of drum ", drum + 1));
      return result;
    }
    // Checked before anything is kept: a hostile count allocates nothing.
    if (count > cursor.left() / 4) {
      result.problem = EndsInside(path, Numbered("the hits of drum ", drum + 1));
      return result;
    }
    std::vector<uint32_t>& hits = out.hits[drum];
    hits.resize(count);
    // The check above guarantees count * 4 <= left(), so every TakeU32 here succeeds and its
    // result can be ignored; for example, 10 bytes left allow at most 2 hits.
    for (uint32_t& t : hits) cursor.TakeU32(t);
  }
  // Bytes after the last drum's hits are not examined.
  return result;
}

}  // namespace tamboro
