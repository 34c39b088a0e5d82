#pragma once
// A drum kit read from a Hydrogen drumkit.xml or an SFZ instrument, as the
// renderer plays it: instruments, each with the samples (layers) one hit
// may take, their velocity ranges, gains, offsets and round-robin places,
// and the instrument's panning and choke group. Readers fill it; nothing
// here reads a file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamboro {

enum class KitFormat { kHydrogen, kSfz };

// One sample an instrument's hit may play.
struct KitLayer {
  std::string sample;         // the file's path, resolved against the kit's folder
  double min_velocity = 0;    // the velocities (0..1, both ends included) it answers
  double max_velocity = 1;
  double gain = 1;            // linear, on top of the instrument's
  double velocity_tracking = 0;  // 0..1 (negative: inverted): how far the gain follows velocity squared
  int64_t offset = 0;         // the first frame played, in the sample's own frames
  std::optional<int64_t> end;  // the last frame played, when the kit cuts it short
  // Round robin: a layer of a sequence of seq_length plays on hits
  // seq_position, seq_position + seq_length, ... of those it answers (1-based).
  int seq_length = 1;
  int seq_position = 1;
  // Random choice: the layer plays when the hit's draw from [0, 1) lies in
  // [lo_random, hi_random).
  double lo_random = 0;
  double hi_random = 1;
};

struct KitInstrument {
  std::string name;         // as the kit names it; may be empty or repeated
  std::optional<int> note;  // its General MIDI key, when the kit gives one that means something
  double gain = 1;          // linear
  double pan = 0;           // balance, -1 (left) to 1 (right)
  // Choke: a hit of an instrument in group G cuts the ringing sound of every
  // other instrument whose `choked_by` is G, with a fade of `choke_fade` s.
  std::optional<int> choke_group;
  std::optional<int> choked_by;
  double choke_fade = 0.005;
  std::vector<KitLayer> layers;  // in the kit's order; never empty in a read kit
};

struct DrumKit {
  KitFormat format = KitFormat::kHydrogen;
  std::string name;  // the kit's own name, else its file's or folder's
  std::string path;  // the file read (drumkit.xml or the .sfz)
  std::vector<KitInstrument> instruments;
  // What the reader passed over and the user should hear of once (an SFZ
  // opcode it does not play, a layer with no sample), in reading order.
  std::vector<std::string> notes;
};

}  // namespace tamboro
