// Fuzzes both steps of the KTB loader on one input: the header step reads
// a file (it only takes a path), the body step reads the same file and the
// same bytes in memory, and the two must agree. A pattern the loader
// accepts must keep the promises the renderer relies on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "pattern/drum_order.h"
#include "pattern/ktb_layout.h"
#include "pattern/read_pattern_body.h"
#include "pattern/read_pattern_header.h"

namespace tamboro::fuzz {
namespace {

// True only when a problem exists, its path field equals the given path, and its text is a single
// line containing that path. An absent problem gives false, so calling this on an accepted result
// fails the check.
bool OneLineNaming(const std::optional<KtbProblem>& problem, const std::string& path) {
  if (!problem) return false;
  const std::string text = KtbProblemText(*problem);
  return problem->path == path && text.find('\n') == std::string::npos && text.find(path) != std::string::npos;
}

// Gives empty text for no problem, so two accepted results compare equal by text.
std::string TextOf(const std::optional<KtbProblem>& problem) { return problem ? KtbProblemText(*problem) : ""; }

// Compares every field of two bodies. It is used to require that the disk read and the in-memory
// read give the same body.
bool SameBody(const PatternBody& a, const PatternBody& b) {
  return a.samples == b.samples && a.sample_present == b.sample_present &&
         a.secondary5 == b.secondary5 && a.secondary10 == b.secondary10 && a.hits == b.hits &&
         a.drum_empty == b.drum_empty && a.max_hit_time == b.max_hit_time;
}

// Checks an accepted body against its header. The new layout has 10 drums and the old layout 5.
// The bytes before the hits are, in the new layout, the header, 20 sample records, 10 more bytes
// and a skipped field; in the old layout they are the name area.
void CheckAccepted(const PatternBody& body, const PatternHeader& header, size_t file_size) {
  const int drums = header.new_layout ? 10 : 5;
  const size_t head = header.new_layout ? kKtbHeaderSize + 20 * kSampleRecordSize + 10 + kSkippedFieldSize
                                        : kOldNameAreaSize;
  // stored is the least the file must hold for these hits: the head, then for each drum of the
  // layout a 4-byte count and 4 bytes per hit. For example, the old layout with 3 hits on one drum
  // needs kOldNameAreaSize + 5 * 4 + 12 bytes.
  size_t stored = head;
  uint32_t largest = 0;
  // All 10 slots are walked even for the old layout, so that hits in a slot past its 5 drums are
  // caught.
  for (int d = 0; d < 10; ++d) {
    const auto& hits = body.hits[d];
    if (d >= drums && !hits.empty()) Fail("hits for a drum the layout does not have");
    // drum_empty must hold 1 for a drum without hits and 0 otherwise.
    if (d < drums && body.drum_empty[d] != (hits.empty() ? 1 : 0)) Fail("drum_empty disagrees with the hits");
    if (d < drums) stored += 4 + 4 * hits.size();
    // Hits of every slot feed largest, so a body with no hits must report a max_hit_time of 0.
    for (uint32_t t : hits) {
      if (t > kMaxHitTimeMs) Fail("accepted a hit beyond the time limit");
      largest = std::max(largest, t);
    }
  }
  if (stored > file_size) Fail("more hits than the file holds");
  if (largest != body.max_hit_time) Fail("max_hit_time is not the largest hit");
  // Only 5 slots are checked for the old layout. A slot marked absent is skipped whatever its
  // string holds.
  const int slots = header.new_layout ? kSampleSlots : 5;
  for (int s = 0; s < slots; ++s) {
    if (!body.sample_present[s]) continue;
    const std::string& name = body.samples[s];
    if (name.size() > kMaxSampleName) Fail("accepted a sample name longer than a slot");
    for (char c : name) {
      // A double quote or any byte below 32 fails. Bytes from 127 up pass, since each char is
      // compared as unsigned.
      if (c == '"' || static_cast<unsigned char>(c) < 32) Fail("accepted a name a command line cannot carry");
    }
  }
}

}  // namespace
}  // namespace tamboro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamboro;
  using namespace tamboro::fuzz;
  // One scratch file serves the whole run and is rewritten with each input before either step
  // reads it.
  static const ScratchFile file;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  file.Write(bytes);

  const HeaderResult header = ReadPatternHeader(file.path(), 1'200'000'000);
  // The file was just written, so a refusal must come from its content: it must open, and an input
  // as long as a whole header must pass.
  if (header.problem) {
    if (header.problem->kind == KtbProblemKind::kCannotOpen) Fail("the header step could not open a plain file");
    if (size >= kKtbHeaderSize) Fail("the header step refused a file with a whole header");
    if (!OneLineNaming(header.problem, file.path())) {
      Fail("header problem does not name the file: " + TextOf(header.problem));
    }
    if (!header.log.empty()) Fail("a refused header was logged");
    // Stops here, since the body step needs an accepted header.
    return 0;
  }
  if (size < kKtbHeaderSize) Fail("the header step accepted a short file");
  // A first byte of 'K' must give the new layout; any other first byte must give the old one.
  if (header.header.new_layout != (bytes[0] == 'K')) Fail("layout not chosen by byte 0");
  if (header.header.drum_count != (header.header.new_layout ? 10 : 5)) Fail("wrong drum count");

  // The disk read uses only the file's order; that is why only that pass is compared with it.
  const BodyResult from_disk = ReadPatternBody(file.path(), header.header, kFileOrder);
  // The file's order, the two kits' and one with places outside the five.
  const OldDrumOrder orders[] = {kFileOrder, {2, 3, 0, 1, 4}, {3, 0, 2, 1, 4}, {4, 9, -1, 0, 4}};
  // Each order loads the same bytes. The checks below must hold for every order, including the one
  // with places outside the five.
  for (const OldDrumOrder& order : orders) {
    const BodyResult body = LoadPatternBody(bytes, file.path(), header.header, order);
    if (!body.problem) {
      CheckAccepted(body.body, header.header, size);
      // Counts all 10 entries of drum_empty, not only those of the layout's drums.
      const auto empty = std::count(body.body.drum_empty.begin(), body.body.drum_empty.end(), 1);
      if (body.notes.size() != static_cast<size_t>(empty)) Fail("not one note per empty drum");
    } else {
      // Bytes in memory cannot fail to open or read, so only problems of content may appear here.
      if (body.problem->kind == KtbProblemKind::kCannotOpen || body.problem->kind == KtbProblemKind::kCannotRead) {
        Fail("bytes in memory could not be opened");
      }
      if (!OneLineNaming(body.problem, file.path())) {
        Fail("body problem does not name the file: " + TextOf(body.problem));
      }
      // A refused body must leave both the log and the notes empty.
      if (!body.log.empty() || !body.notes.empty()) Fail("a refused body was logged");
    }
    // Only for the file's order must the two reads agree, on the problem text, every body field,
    // the log and the notes.
    if (order == kFileOrder && (TextOf(from_disk.problem) != TextOf(body.problem) ||
                                !SameBody(from_disk.body, body.body) || from_disk.log != body.log ||
                                from_disk.notes != body.notes)) {
      Fail("the file and the bytes in memory load differently");
    }
  }
  return 0;
}
