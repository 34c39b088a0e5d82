/*
 * Validates a loaded pattern body and returns the first kRefused problem found, or none. It checks
 * each present sample name in the slots the layout uses, first for length and then for characters
 * that cannot go on a command line. Only after every name passes does it check each drum's hit
 * times against the six-hour limit.
 */
#include "pattern/pattern_check.h"

#include <cstdio>
#include <utility>

#include "pattern/ktb_layout.h"

namespace tamboro {

namespace {

std::string DescribeSample(int slot, bool new_layout) {
  // New layout has two slots per drum, so slot 4 becomes "sample 5 (the first sample of drum 3)",
  // since 4 / 2 + 1 = 3 and 4 % 2 == 0.
  const std::string drum = std::to_string(new_layout ? slot / 2 + 1 : slot + 1);
  if (!new_layout) return "the sample of drum " + drum;
  return "sample " + std::to_string(slot + 1) + " (the " + (slot % 2 == 0 ? "first" : "secondary") +
         " sample of drum " + drum + ")";
}

// Control characters shown as \xNN so the message itself stays one clean line.
std::string Visible(std::string_view name) {
  std::string out;
  for (char c : name) {
    // A byte below 32 becomes, for example, \x0A for a newline; bytes 0x80 and above pass through
    // as they are.
    if (static_cast<unsigned char>(c) < 32) {
      char hex[8];
      // The eight-byte buffer fits the four characters of \xNN and the terminating zero.
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

KtbProblem Refused(std::string_view path, std::string why) {
  return {KtbProblemKind::kRefused, std::string(path), std::move(why)};
}

bool UnsafeInCommandLine(std::string_view name) {
  for (char c : name) {
    if (c == '"' || static_cast<unsigned char>(c) < 32) return true;
  }
  return false;
}

}  // namespace

std::optional<KtbProblem> CheckPatternBody(const PatternBody& body, const PatternHeader& header,
                                           std::string_view path) {
  // The drums follow from the layout, whatever count the caller carries.
  const int drum_count = DrumsOf(header.new_layout);
  // New layout gives 20 slots and old layout 5; slots beyond these are not checked.
  const int used_slots = SlotCount(header.new_layout, drum_count);
  for (int slot = 0; slot < used_slots; ++slot) {
    // Slots not marked present are skipped, whatever name they hold.
    if (body.sample_present[slot] == 0) continue;
    const std::string& name = body.samples[slot];
    if (name.size() > kMaxSampleName) {
      return Refused(path, DescribeSample(slot, header.new_layout) + " has a name longer than " +
                                  std::to_string(kMaxSampleName) + " characters");
    }
    if (UnsafeInCommandLine(name)) {
      return Refused(path, DescribeSample(slot, header.new_layout) +
                                  " has a double quote or a control character in its name: " + Visible(name));
    }
  }
  // Names are all checked first, so a bad name is reported before any bad hit time.
  for (int drum = 0; drum < drum_count; ++drum) {
    for (uint32_t t : body.hits[drum]) {
      if (t > kMaxHitTimeMs) {
        return Refused(path, "drum " + std::to_string(drum + 1) + " has a hit at " + std::to_string(t) +
                                    " ms, more than six hours (" + std::to_string(kMaxHitTimeMs) +
                                    " ms) into the recording");
      }
    }
  }
  return std::nullopt;
}

}  // namespace tamboro
