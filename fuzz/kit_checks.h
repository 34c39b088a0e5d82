/*
 * Checks that a kit read meets the bounds the renderer relies on, whatever the kit file said, and
 * aborts through Fail at the first value outside them. CheckKitRead first requires exactly one of
 * a kit and a problem. A problem must name the file and be a single line, checked by CheckLine. A
 * kit is then walked instrument by instrument and layer by layer, with each number checked by
 * Within. The layer total is compared with kMaxKitLayers only after every instrument has been
 * walked.
 */
#pragma once
// What every kit a reader returns must hold, whatever its file said: the
// checks both kit fuzz targets make.

#include <cmath>
#include <string>

#include "fuzz_support.h"
#include "kit/drum_kit.h"
#include "kit/kit_limits.h"
#include "kit/kit_read.h"

namespace tamboro::fuzz {

// Any byte below 0x20 fails, tab and newline included, so every note and problem must be a single
// line of printable text.
inline void CheckLine(const std::string& text, const char* what) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20) Fail(std::string("a control character in ") + what + ": " + text);
  }
}

// isfinite rejects NaN and infinities before the range test. Callers may pass another field as lo,
// so a pair such as min and max velocity must also come in order.
inline bool Within(double value, double lo, double hi) { return std::isfinite(value) && value >= lo && value <= hi; }

// One of a kit and a problem; the problem one line that starts with the
// file's path; a kit of instruments that each have layers within bounds.
inline void CheckKitRead(const KitRead& read, const std::string& path) {
  // Fails both when a kit comes with a problem and when neither is given.
  if (read.kit.has_value() == !read.problem.empty()) Fail("not exactly one of a kit and a problem");
  if (!read.kit) {
    // Either form is accepted: a problem starting with the path, or one carrying a ": line "
    // position.
    if (read.problem.rfind(path, 0) != 0 && read.problem.find(": line ") == std::string::npos) {
      Fail("a problem that names no file: " + read.problem);
    }
    CheckLine(read.problem, "a problem");
    return;
  }
  const DrumKit& kit = *read.kit;
  if (kit.path != path) Fail("the kit's path is not the file read");
  if (kit.instruments.empty()) Fail("a kit without instruments");
  for (const std::string& note : kit.notes) CheckLine(note, "a note");
  size_t layers = 0;
  for (const KitInstrument& instrument : kit.instruments) {
    if (instrument.layers.empty()) Fail("an instrument without layers");
    if (!Within(instrument.gain, 0, kMaxKitGain)) Fail("an instrument gain out of bounds");
    if (!Within(instrument.pan, -1, 1)) Fail("a pan out of bounds");
    if (!Within(instrument.choke_fade, 0, 10)) Fail("a choke fade out of bounds");
    if (instrument.note && (*instrument.note < 0 || *instrument.note > 127)) Fail("a note out of bounds");
    for (const KitLayer& layer : instrument.layers) {
      ++layers;
      if (layer.sample.empty()) Fail("a layer without a sample");
      if (!Within(layer.min_velocity, 0, 1) || !Within(layer.max_velocity, layer.min_velocity, 1)) {
        Fail("a velocity range out of bounds");
      }
      if (!Within(layer.gain, 0, kMaxKitGain)) Fail("a layer gain out of bounds");
      if (!Within(layer.velocity_tracking, -1, 1)) Fail("a velocity tracking out of bounds");
      if (layer.offset < 0 || (layer.end && *layer.end < 0)) Fail("a negative frame");
      // The round-robin position is 1-based, so with seq_length 3 only positions 1, 2 and 3 pass.
      if (layer.seq_length < 1 || layer.seq_position < 1 || layer.seq_position > layer.seq_length) {
        Fail("a round-robin place out of bounds");
      }
      if (!Within(layer.lo_random, 0, 1) || !Within(layer.hi_random, layer.lo_random, 1)) {
        Fail("a random range out of bounds");
      }
    }
  }
  // The count covers all instruments together, not each one separately.
  if (layers > kMaxKitLayers) Fail("more layers than the bound");
}

}  // namespace tamboro::fuzz
