/*
 * Opens a pattern file and reads only its first kKtbHeaderSize bytes, from which it takes the
 * layout, kit count and version tag. It then builds the log's opening lines. An open, read or
 * length problem returns early, leaving the header default and the log empty.
 */
#include "pattern/read_pattern_header.h"

#include <utility>

#include "pattern/ktb_layout.h"
#include "platform/clock.h"
#include "platform/input_file.h"

namespace tamboro {

namespace {

HeaderResult Refused(KtbProblemKind kind, const std::string& path, std::string detail) {
  HeaderResult result;
  result.problem = KtbProblem{kind, path, std::move(detail)};
  return result;
}

}  // namespace

HeaderResult ReadPatternHeader(const std::string& path, std::time_t start_time) {
  InputFile file;
  if (!file.Open(path)) return Refused(KtbProblemKind::kCannotOpen, path, file.error());
  char bytes[kKtbHeaderSize] = {};
  const auto got = static_cast<size_t>(file.sgetn(bytes, kKtbHeaderSize));
  if (!file.error().empty()) return Refused(KtbProblemKind::kCannotRead, path, file.error());
  // An empty file gets its own damaged text, while any length from 1 byte up to one short of the
  // header counts as ending inside the header.
  if (got == 0) return Refused(KtbProblemKind::kDamaged, path, "is empty");
  if (got < kKtbHeaderSize) return Refused(KtbProblemKind::kEndsInside, path, "the header");

  HeaderResult result;
  PatternHeader& header = result.header;
  // Only a first byte of 'K' marks the new layout; any other byte means the old one.
  header.new_layout = bytes[0] == 'K';
  // Bytes 5 to 8 are read as the kit count for either layout, but only the new layout logs it.
  header.kits = ReadU32(std::string_view(bytes + 5, 4));
  header.start_time = start_time;
  header.drum_count = DrumsOf(header.new_layout);
  std::string tag = "KTBold";
  if (header.new_layout) {
    tag.assign(bytes, 5);
    // The tag stops at its first zero byte, or covers all five bytes when none appears.
    tag.resize(tag.find('\0') == std::string::npos ? 5 : tag.find('\0'));
  }

  std::string& log = result.log;
  log = "KTB version: " + tag + "\n";
  // The calendar text brings its own line end, so an empty line follows.
  log += "Started: " + CalendarText(start_time) + "\n";
  log += "Input File:\n" + path + "\n";
  if (header.new_layout) log += "Kits: " + std::to_string(header.kits) + "\n";
  return result;
}

}  // namespace tamboro
