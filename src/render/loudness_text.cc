/*
 * Turns a Loudness into short text through one snprintf helper. LoudnessText picks its wording
 * from which optional fields are set: no true peak means silence, and no integrated loudness means
 * the mix could not be measured.
 */
#include "render/loudness_text.h"

#include <cstdio>

namespace tamboro {
namespace {

std::string Formatted(const char* format, double value) {
  // snprintf cuts off anything longer than the buffer instead of writing past it.
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::string LufsText(double lufs) { return Formatted("%.1f LUFS", lufs); }

std::string DbtpText(double dbtp) { return Formatted("%+.1f dBTP", dbtp); }

std::string LoudnessText(const Loudness& loudness) {
  if (!loudness.true_peak_dbtp) return "none: the mix is silent";
  const std::string peak = "true peak " + DbtpText(*loudness.true_peak_dbtp);
  // No 400 ms block above the gate: a range would mean nothing either.
  if (!loudness.integrated_lufs) return "not measurable (too quiet or too short), " + peak;
  return LufsText(*loudness.integrated_lufs) + " integrated, range " + Formatted("%.1f LU", loudness.range_lu) +
         ", " + peak;
}

}  // namespace tamboro
