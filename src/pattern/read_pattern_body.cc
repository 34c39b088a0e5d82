#include "pattern/read_pattern_body.h"

#include <algorithm>
#include <utility>

#include "pattern/ktb_contents.h"
#include "pattern/ktb_layout.h"
#include "pattern/pattern_check.h"
#include "platform/input_file.h"

namespace tamboro {

namespace {

KtbProblem Huge(const std::string& path) {
  return {KtbProblemKind::kRefused, path, "larger than 64 MiB, far more than any recording holds"};
}

// Reads at most kMaxKtbFileSize + 1 bytes, so a file that grows or lies
// about its size cannot make us allocate more.
std::optional<KtbProblem> ReadWholeFile(const std::string& path, std::string& bytes) {
  InputFile file;
  if (!file.Open(path)) return KtbProblem{KtbProblemKind::kCannotOpen, path, file.error()};
  if (file.size() > kMaxKtbFileSize) return Huge(path);
  // A step the file's size (a pattern is a few kilobytes), so no more is
  // zeroed than is read.
  std::string chunk(static_cast<size_t>(std::clamp<int64_t>(file.size() + 1, 4096, 1 << 16)), '\0');
  while (bytes.size() <= kMaxKtbFileSize) {
    const auto got = static_cast<size_t>(file.sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size())));
    bytes.append(chunk, 0, got);
    if (got < chunk.size()) break;
  }
  if (!file.error().empty()) return KtbProblem{KtbProblemKind::kCannotRead, path, file.error()};
  if (bytes.size() > kMaxKtbFileSize) return Huge(path);
  return std::nullopt;
}

void LogSampleRecords(const KtbContents& contents, std::string& log) {
  for (int slot = 0; slot < kSampleSlots; ++slot) {
    log += "Sample " + std::to_string(slot + 1) + ": " + (contents.present[slot] ? contents.names[slot] : "Blank") +
           "\n";
    if (slot % 2 == 1) {
      log += "Secondary On/Off: ";
      log += contents.on_off[slot / 2] != 0 ? "1" : "0";
      log += "\n\n";
    }
  }
}

// The names were echoed character by character as they were read, all on
// one line; then each of the five drums' names on a line of its own.
void LogOldNames(const KtbContents& contents, std::string& log) {
  for (const std::string& name : contents.names) log += name;
  for (int slot = 0; slot < kOldLayoutDrums; ++slot) log += contents.names[slot] + "\n";
}

}  // namespace

BodyResult ReadPatternBody(const std::string& path, const PatternHeader& header, const OldDrumOrder& order) {
  std::string bytes;
  if (std::optional<KtbProblem> problem = ReadWholeFile(path, bytes)) {
    BodyResult result;
    result.problem = std::move(problem);
    return result;
  }
  return LoadPatternBody(bytes, path, header, order);
}

BodyResult LoadPatternBody(std::string_view bytes, std::string_view path, const PatternHeader& header,
                           const OldDrumOrder& order) {
  BodyResult result;
  ParsedKtb parsed = ParseKtbContents(bytes, header.new_layout, path);
  if (parsed.problem) {
    result.problem = std::move(parsed.problem);
    return result;
  }
  const KtbContents& contents = parsed.contents;
  const int drum_count = DrumsOf(header.new_layout);

  PatternBody& body = result.body;
  body.samples = contents.names;
  body.sample_present = contents.present;
  if (header.new_layout) {
    for (int drum : kSecondariesDrums) SecondariesFlag(body, drum) = contents.on_off[drum - 1];
  } else {
    PutInDrumOrder(body.samples, order);
  }
  for (int drum = 0; drum < drum_count; ++drum) {
    body.hits[drum] = std::move(parsed.contents.hits[drum]);
    body.drum_empty[drum] = body.hits[drum].empty() ? 1 : 0;
    for (uint32_t t : body.hits[drum]) body.max_hit_time = std::max(body.max_hit_time, t);
  }
  result.problem = CheckPatternBody(body, header, path);
  if (result.problem) {
    result.body = PatternBody();
    return result;
  }

  // The log shows the names as the file holds them, before the kit order.
  std::string& log = result.log;
  if (header.new_layout) {
    LogSampleRecords(contents, log);
  } else {
    LogOldNames(contents, log);
  }
  // Each digit after a line end, none after the last: drum 1's count line
  // follows it on the same line.
  for (uint8_t present : contents.present) log += present ? "\n1" : "\n0";

  for (int drum = 0; drum < drum_count; ++drum) {
    const std::vector<uint32_t>& hits = body.hits[drum];
    log += "Drum " + std::to_string(drum + 1) + ": " + std::to_string(hits.size()) + " hits\n";
    if (hits.empty()) result.notes.emplace_back(kDrumStreamEmpty);
    for (uint32_t t : hits) log.append(std::to_string(t)).push_back('\n');
  }
  return result;
}

}  // namespace tamboro
