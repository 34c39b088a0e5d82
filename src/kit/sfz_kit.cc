/*
 * Reads an SFZ text and the files it includes into a DrumKit. ReadSfzSyntax walks each file and
 * calls SfzReader for every header, opcode, #include, #define and unreadable piece. The reader
 * keeps one RegionState per header level (global, master, group, region), each new level starting
 * from its parent's, and stores a region when the next header or the end of reading closes it.
 * Build then spreads the stored regions over the 128 keys, one instrument per covered key and one
 * layer per region. Unplayed parts become capped notes; the first fault stops reading and becomes
 * the problem.
 */
#include "kit/sfz_kit.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "kit/gm_percussion.h"
#include "kit/kit_limits.h"
#include "kit/reader_text.h"
#include "kit/sfz_syntax.h"
#include "platform/path_text.h"

namespace tamboro {
namespace {

// Include refuses when more than 16 files are open, so a chain holds at most 17 files, the top one
// included.
constexpr size_t kMaxIncludeDepth = 16;
// Notes of what is not played, before the rest goes unsaid.
constexpr size_t kMaxNotes = 40;
// A $NAME longer than this is no name a kit would write.
constexpr size_t kMaxDefineName = 64;
// What #define substitutions may make of one value (they can double it
// with each definition).
constexpr size_t kMaxExpandedValue = 64 * 1024;
// MIDI keys 0..127 and velocities 0..127.
constexpr int kKeys = 128;
constexpr int kHighestVelocity = 127;
constexpr int kMaxSequence = 1000;
// Larger off_time, volume and frame values are clamped to these bounds rather than refused.
constexpr double kMaxOffTime = 10;  // seconds
constexpr double kLowestVolumeDb = -144;
constexpr double kHighestVolumeDb = 24;
constexpr double kMaxFrame = 1099511627776.0;  // 2^40 frames: days of sound

// The labels a region may inherit, nearest first.
enum LabelSlot : size_t { kRegionLabel, kGroupLabel, kMasterLabel, kGlobalLabel, kLabelSlots };

// What the opcodes read so far say of a region; each header level keeps
// one, and a level starts from its parent's.
struct RegionState {
  std::string sample;  // the path, or a built-in sound ("*sine"); empty: none
  bool built_in = false;
  int lokey = 0;
  // With no key opcode a region covers all 128 keys, which Build counts as 128 layers.
  int hikey = kKeys - 1;
  int lovel = 0;
  int hivel = kHighestVelocity;
  double volume_db = 0;
  // Clamped into 0..100 by its opcode; LayerOf scales it to a factor.
  double amplitude = 100;  // percent
  double pan = 0;          // -100..100
  double veltrack = 100;   // percent: SFZ players follow velocity fully unless told
  // Set only by the group and off_by opcodes; otherwise the instrument gets no choke.
  std::optional<int> group;
  std::optional<int> off_by;
  std::optional<double> off_time;
  int seq_length = 1;
  // With length 1 and place 1, every hit matches, since hit % 1 + 1 is always 1.
  int seq_position = 1;
  double lorand = 0;
  // The full 0..1 range matches every draw, so such a layer never makes LayerChoice draw.
  double hirand = 1;
  double offset = 0;
  std::optional<double> end;
  bool release = false;  // plays when a key is let go: no drum hit
  // One slot per header level; a region copies its parent's slots, so a group_label stays in
  // kGroupLabel.
  std::array<std::string, kLabelSlots> labels;
};

// A key as SFZ writes one: a MIDI number, or a note name with its octave
// (c4 is 60, c#4 and db4 are 61, c-1 is 0). -1 stands for no key.
std::optional<int> ReadKey(std::string_view text) {
  // A plain number must be whole: "36.5" truncates to 36, but 36.5 ≠ 36, so it is refused.
  if (const std::optional<int> number = ReadInt(text, -1, kKeys - 1)) {
    if (ReadNumber(text) == *number) return number;
    return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  // Indexed by letter - 'a': a is 9, b is 11, c is 0.
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // a..g
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  if (letter < 'a' || letter > 'g') return std::nullopt;
  int key = kSemitones[letter - 'a'];
  text.remove_prefix(1);
  // A 'b' after the letter is a flat: "db4" gives 2 - 1 + 60 = 61.
  if (!text.empty() && (text[0] == '#' || text[0] == 'b')) {
    key += text[0] == '#' ? 1 : -1;
    text.remove_prefix(1);
  }
  // Only digits and '-' may follow, so "c4x" and "c+4" fail.
  if (text.empty() || text.find_first_not_of("-0123456789") != std::string_view::npos) return std::nullopt;
  const std::optional<int> octave = ReadInt(text, -1, 9);
  if (!octave) return std::nullopt;
  key += (*octave + 1) * 12;
  // "a9" gives 9 + 120 = 129 and "cb-1" gives -1, so both are refused.
  if (key < 0 || key >= kKeys) return std::nullopt;
  return key;
}

// Out-of-range values are clamped, not refused: volume=100 becomes 24 dB.
std::optional<double> NumberIn(std::string_view text, double lo, double hi) {
  const std::optional<double> value = ReadNumber(text);
  if (!value) return std::nullopt;
  return std::clamp(*value, lo, hi);
}

// Sets the field from the value; false when the value is none it takes.
using OpcodeSetter = bool (*)(std::string_view value, RegionState& state);

// The field is a template argument, so each kOpcodes row holds a plain function pointer.
template <int RegionState::*field>
bool SetKey(std::string_view value, RegionState& state) {
  const std::optional<int> key = ReadKey(value);
  if (key) state.*field = *key;
  return key.has_value();
}

template <int RegionState::*field>
bool SetVelocity(std::string_view value, RegionState& state) {
  const std::optional<int> velocity = ReadInt(value, 0, kHighestVelocity);
  if (velocity) state.*field = *velocity;
  return velocity.has_value();
}

template <int RegionState::*field>
bool SetSequence(std::string_view value, RegionState& state) {
  const std::optional<int> place = ReadInt(value, 1, kMaxSequence);
  if (place) state.*field = *place;
  return place.has_value();
}

template <std::optional<int> RegionState::*field>
bool SetChoke(std::string_view value, RegionState& state) {
  // Negative group numbers are accepted down to -kMaxChokeGroup.
  const std::optional<int> group = ReadInt(value, -kMaxChokeGroup, kMaxChokeGroup);
  if (group) state.*field = group;
  return group.has_value();
}

template <double RegionState::*field, int lo, int hi>
bool SetNumber(std::string_view value, RegionState& state) {
  const std::optional<double> number = NumberIn(value, lo, hi);
  if (number) state.*field = *number;
  return number.has_value();
}

template <LabelSlot slot>
bool SetLabel(std::string_view value, RegionState& state) {
  // Any text is a label, so this setter never fails.
  state.labels[slot] = std::string(value);
  return true;
}

bool SetBothKeys(std::string_view value, RegionState& state) {
  const std::optional<int> key = ReadKey(value);
  // key= sets both ends, making a one-key region.
  if (key) state.lokey = state.hikey = *key;
  return key.has_value();
}

bool SetVolume(std::string_view value, RegionState& state) {
  const std::optional<double> db = NumberIn(value, kLowestVolumeDb, kHighestVolumeDb);
  if (db) state.volume_db = *db;
  return db.has_value();
}

// Each bound is clamped alone; a reversed pair is put in order in LayerOf.
bool SetRandom(std::string_view value, double& field) {
  const std::optional<double> number = NumberIn(value, 0, 1);
  if (number) field = *number;
  return number.has_value();
}
bool SetLoRand(std::string_view value, RegionState& state) { return SetRandom(value, state.lorand); }
bool SetHiRand(std::string_view value, RegionState& state) { return SetRandom(value, state.hirand); }

bool SetOffTime(std::string_view value, RegionState& state) {
  const std::optional<double> seconds = NumberIn(value, 0, kMaxOffTime);
  if (seconds) state.off_time = seconds;
  return seconds.has_value();
}

bool SetOffset(std::string_view value, RegionState& state) {
  const std::optional<double> frame = ReadNumber(value);
  if (!frame || *frame < 0) return false;
  // Negative frames are refused, fractions are floored and values are capped at 2^40.
  state.offset = std::min(std::floor(*frame), kMaxFrame);
  return true;
}

bool SetEnd(std::string_view value, RegionState& state) {
  const std::optional<double> frame = ReadNumber(value);
  if (!frame || *frame < 0) return false;
  state.end = std::min(std::floor(*frame), kMaxFrame);
  return true;
}

// Release triggers mark regions that Build leaves out. Any other word fails and leaves the
// previous trigger.
bool SetTrigger(std::string_view value, RegionState& state) {
  if (value == "attack" || value == "first" || value == "legato") {
    state.release = false;
  } else if (value == "release" || value == "release_key") {
    state.release = true;
  } else {
    return false;
  }
  return true;
}

struct OpcodeRow {
  std::string_view name;
  OpcodeSetter set;
};

// Searched linearly by exact name. "sample" is handled before this table because it needs
// default_path_ and the root folder.
constexpr OpcodeRow kOpcodes[] = {
    {"key", SetBothKeys},
    {"lokey", SetKey<&RegionState::lokey>},
    {"hikey", SetKey<&RegionState::hikey>},
    {"lovel", SetVelocity<&RegionState::lovel>},
    {"hivel", SetVelocity<&RegionState::hivel>},
    {"volume", SetVolume},
    {"amplitude", SetNumber<&RegionState::amplitude, 0, 100>},
    {"pan", SetNumber<&RegionState::pan, -100, 100>},
    {"amp_veltrack", SetNumber<&RegionState::veltrack, -100, 100>},
    {"group", SetChoke<&RegionState::group>},
    {"off_by", SetChoke<&RegionState::off_by>},
    {"off_time", SetOffTime},
    {"seq_length", SetSequence<&RegionState::seq_length>},
    {"seq_position", SetSequence<&RegionState::seq_position>},
    {"lorand", SetLoRand},
    {"hirand", SetHiRand},
    {"offset", SetOffset},
    {"end", SetEnd},
    {"trigger", SetTrigger},
    {"region_label", SetLabel<kRegionLabel>},
    {"group_label", SetLabel<kGroupLabel>},
    {"master_label", SetLabel<kMasterLabel>},
    {"global_label", SetLabel<kGlobalLabel>},
};

const OpcodeRow* FindOpcode(std::string_view name) {
  for (const OpcodeRow& row : kOpcodes) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// An opcode's name with its numbers as N: amp_velcurve_1 to _127 are one
// opcode to the user.
std::string OpcodeFamily(std::string_view name) {
  std::string family;
  for (size_t i = 0; i < name.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(name[i])) != 0) {
      family += 'N';
      while (i + 1 < name.size() && std::isdigit(static_cast<unsigned char>(name[i + 1])) != 0) ++i;
    } else {
      family += name[i];
    }
  }
  return family;
}

// SFZ writes '\' or '/' between folders; both systems read '/'.
std::string WithSlashes(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Reads a file and what it includes, region by region.
class SfzReader final : public SfzSyntaxVisitor {
 public:
  // Samples resolve against the top file's folder; includes resolve against the folder of the file
  // that names them.
  SfzReader(const std::string& path, const SfzFileReader& read) : path_(path), read_(read) {
    root_folder_ = FolderOf(path);
  }

  // The top file counts toward the byte total and starts the include stack. CloseRegion after the
  // walk stores the last region, which no header closes.
  KitRead Read(std::string_view text) {
    total_bytes_ = text.size();
    files_.push_back(path_);
    normal_files_.push_back(NormalPath(path_));
    const bool read_all = ReadSfzSyntax(text, *this) && CloseRegion();
    if (!read_all) return KitRead{std::nullopt, problem_};
    return Build();
  }

  // Any open region is stored before the new header changes the levels.
  bool Header(std::string_view name, size_t /*line*/) override {
    if (!CloseRegion()) return false;
    if (name == "region") {
      // A region starts from the nearest open level.
      region_ = Base();
      level_ = Level::kRegion;
    } else if (name == "group") {
      // A group starts from the master when one is open, else from the global.
      group_ = master_ ? *master_ : global_;
      level_ = Level::kGroup;
    } else if (name == "master") {
      // A new master drops the open group; a new global resets everything below it.
      master_ = global_;
      group_.reset();
      level_ = Level::kMaster;
    } else if (name == "global") {
      global_ = RegionState{};
      master_.reset();
      group_.reset();
      level_ = Level::kGlobal;
    } else if (name == "control") {
      level_ = Level::kControl;
    } else {
      NoteOnce("header " + std::string(name), "the SFZ header <" + TextForNote(name) + ">" +
                                                   " is not played, nor its opcodes");
      // Opcodes under an unknown header are dropped silently, since the header note already covers
      // them.
      level_ = Level::kOther;
    }
    return true;
  }

  bool Opcode(std::string_view raw_name, std::string_view raw_value, size_t line) override {
    const std::optional<std::string> name = Substituted(raw_name, line);
    const std::optional<std::string> value = name ? Substituted(raw_value, line) : std::nullopt;
    // A failed substitution has already set problem_; returning false stops the walk.
    if (!value) return false;
    switch (level_) {
      case Level::kNone:
        NoteOnce("before headers", "opcodes before the first header are passed over");
        return true;
      case Level::kOther:
        return true;
      case Level::kControl:
        if (*name == "default_path") {
          default_path_ = WithSlashes(*value);
          if (!default_path_.empty() && default_path_.back() != '/') default_path_ += '/';
        } else {
          NoteNotPlayed(*name);
        }
        return true;
      default:
        break;
    }
    // The innermost open level receives the opcode, and later levels inherit it.
    RegionState& state = Current();
    if (*name == "sample") {
      SetSample(*value, state);
    } else if (const OpcodeRow* row = FindOpcode(*name)) {
      // An unreadable value leaves the earlier one in place. The note is given once per opcode
      // name, with the line of its first bad value.
      if (!row->set(*value, state) && FirstTime("value " + *name)) {
        AddNote(Where(line) + "the SFZ opcode " + *name + " has a value it cannot read, " +
                         QuotedForNote(*value) + ": passed over");
      }
    } else {
      NoteNotPlayed(*name);
    }
    return true;
  }

  bool Include(std::string_view raw_name, size_t line) override {
    const std::optional<std::string> name = Substituted(raw_name, line);
    if (!name) return false;
    const std::string target = WithSlashes(*name);
    // A relative name resolves against the folder of the file that holds the #include, not the top
    // file's.
    const std::string path = IsAbsolutePath(target) ? target : FolderOf(files_.back()) + target;
    if (files_.size() > kMaxIncludeDepth) {
      return Fail(line, "#include nested more than " + std::to_string(kMaxIncludeDepth) + " deep");
    }
    const std::string normal = NormalPath(path);
    // Only the files now open are compared, so one file may be included twice in a row; only
    // including an open ancestor fails.
    if (std::find(normal_files_.begin(), normal_files_.end(), normal) != normal_files_.end()) {
      return Fail(line, "#include of " + Printable(path) + ", which is being read: it would include itself");
    }
    // ParseSfzKit refuses a top file over kMaxSfzTotalBytes, and each include is read with at most
    // what is left, so this subtraction stays non-negative.
    const size_t left = kMaxSfzTotalBytes - total_bytes_;
    const size_t bound = std::min(kMaxKitFileBytes, left);
    const RegularFile file = read_(path, bound);
    if (file.status != RegularFile::Status::kOk) {
      // When the bound was the remaining share, a too-large file means the kit as a whole is over
      // the limit, and the message says so.
      if (file.status == RegularFile::Status::kTooLarge && bound < kMaxKitFileBytes) {
        return Fail(line, "#include of " + Printable(path) + ": the kit's files pass " +
                              std::to_string(kMaxSfzTotalBytes) + " bytes together");
      }
      return Fail(line, "#include of " + Printable(path) + ": " + file.reason);
    }
    total_bytes_ += file.bytes.size();
    files_.push_back(path);
    normal_files_.push_back(normal);
    // The included file continues the same levels, defines and open region; a region it leaves
    // open continues into the including file. Popping afterwards lets Where name the including
    // file again.
    const bool read_all = ReadSfzSyntax(file.bytes, *this);
    files_.pop_back();
    normal_files_.pop_back();
    return read_all;
  }

  bool Define(std::string_view name, std::string_view raw_value, size_t line) override {
    if (name.size() > kMaxDefineName) {
      NoteOnce("long define", Where(line) + "a #define name longer than " + std::to_string(kMaxDefineName) +
                                  " characters is passed over");
      return true;
    }
    // The value is expanded once, with the defines known now; a later redefinition does not change
    // it, and the last definition of a name wins.
    std::optional<std::string> value = Substituted(raw_value, line);
    if (!value) return false;
    defines_.insert_or_assign(std::string(name), std::move(*value));
    return true;
  }

  bool Unreadable(std::string_view text, size_t line) override {
    // Noted once per file, with the first offending line.
    if (FirstTime("unreadable " + files_.back())) {
      AddNote(Where(line) + "passed over " + QuotedForNote(text) +
                       ", which is no opcode, header or directive");
    }
    return true;
  }

  void Fault(const std::string& what, size_t line) override { Fail(line, what); }

 private:
  enum class Level { kNone, kControl, kGlobal, kMaster, kGroup, kRegion, kOther };

  // The file named by an #include may be named by any bytes.
  std::string Where(size_t line) const {
    return Printable(files_.back()) + ": line " + std::to_string(line) + ": ";
  }

  bool Fail(size_t line, const std::string& what) {
    // Only the first problem is kept; later failures just return false.
    if (problem_.empty()) problem_ = Where(line) + what;
    return false;
  }

  // True the first time a key is asked for: each kind of note is given once.
  bool FirstTime(const std::string& key) { return noted_.insert(key).second; }

  void NoteOnce(const std::string& key, std::string note) {
    if (FirstTime(key)) AddNote(std::move(note));
  }

  // A file of endless new opcode names says no more after a while.
  void AddNote(std::string note) {
    // Forty notes, then one closing note, then nothing more.
    if (notes_.size() < kMaxNotes) {
      notes_.push_back(std::move(note));
    } else if (notes_.size() == kMaxNotes) {
      notes_.push_back("and more that is not played");
    }
  }

  void NoteNotPlayed(std::string_view name) {
    const std::string family = OpcodeFamily(name);
    NoteOnce("opcode " + family, "the SFZ opcode " + TextForNote(family) + " is not played");
  }

  // Base returns the nearest open level.
  const RegionState& Base() const {
    if (group_) return *group_;
    if (master_) return *master_;
    return global_;
  }

  RegionState& Current() {
    switch (level_) {
      case Level::kRegion:
        return region_;
      case Level::kGroup:
        return *group_;
      case Level::kMaster:
        return *master_;
      default:
        return global_;
    }
  }

  // Only a region at region level is stored. Setting kOther prevents a second store before the
  // next header.
  bool CloseRegion() {
    if (level_ != Level::kRegion) return true;
    level_ = Level::kOther;
    if (regions_.size() == kMaxKitLayers) {
      problem_ = path_ + ": not a drum kit: more than " + std::to_string(kMaxKitLayers) + " regions";
      return false;
    }
    regions_.push_back(std::move(region_));
    return true;
  }

  void SetSample(std::string_view value, RegionState& state) const {
    const std::string name = WithSlashes(value);
    state.built_in = !name.empty() && name[0] == '*';
    // Names starting with '*' are built-in sounds stored as given; absolute paths are kept.
    if (name.empty() || state.built_in || IsAbsolutePath(name)) {
      state.sample = name;
    } else if (IsAbsolutePath(default_path_)) {
      state.sample = default_path_ + name;
    } else {
      // With root "/k/", default_path "s/" and "kick.wav", this gives "/k/s/kick.wav".
      // default_path_ is taken as it stands when the sample opcode is read.
      state.sample = root_folder_ + default_path_ + name;
    }
  }

  // The text with each $NAME defined so far replaced by its value (the
  // longest name that matches). None, with the problem, when it grows past
  // the bound.
  std::optional<std::string> Substituted(std::string_view text, size_t line) {
    // Nothing is defined, or there is no '$', so the text is returned unchanged.
    if (defines_.empty() || text.find('$') == std::string_view::npos) return std::string(text);
    std::string out;
    for (size_t i = 0; i < text.size();) {
      bool replaced = false;
      if (text[i] == '$') {
        size_t run = i + 1;
        // The run includes the '$', so a name is at most 64 bytes, the same bound Define puts on
        // names.
        while (run < text.size() && run - i < kMaxDefineName &&
               (std::isalnum(static_cast<unsigned char>(text[run])) != 0 || text[run] == '_')) {
          ++run;
        }
        // The longest name is tried first: with $a and $ab defined, "$abc" becomes the value of
        // $ab followed by "c".
        for (size_t end = run; end > i + 1 && !replaced; --end) {
          const auto found = defines_.find(text.substr(i, end - i));
          if (found != defines_.end()) {
            out += found->second;
            i = end;
            replaced = true;
          }
        }
      }
      // A '$' with no defined name after it is copied as it is.
      if (!replaced) out += text[i++];
      // The bound is checked after each step and is never below the input's length, so an
      // unexpanded long value still passes.
      if (out.size() > std::max(kMaxExpandedValue, text.size())) {
        Fail(line, "the #define substitutions make a value longer than " + std::to_string(kMaxExpandedValue) +
                       " bytes");
        return std::nullopt;
      }
    }
    return out;
  }

  KitLayer LayerOf(const RegionState& region) const {
    KitLayer layer;
    layer.sample = region.sample;
    // Reversed velocity bounds are put in order: lovel 100, hivel 20 gives 20/127..100/127.
    const int lo = std::min(region.lovel, region.hivel);
    const int hi = std::max(region.lovel, region.hivel);
    layer.min_velocity = lo / static_cast<double>(kHighestVelocity);
    layer.max_velocity = hi / static_cast<double>(kHighestVelocity);
    // volume -6 dB with amplitude 50 gives about 0.501 × 0.5 ≈ 0.25, capped at kMaxKitGain.
    layer.gain = std::min(std::pow(10.0, region.volume_db / 20) * region.amplitude / 100, kMaxKitGain);
    layer.velocity_tracking = region.veltrack / 100;
    layer.offset = static_cast<int64_t>(region.offset);
    if (region.end) layer.end = static_cast<int64_t>(*region.end);
    layer.seq_length = region.seq_length;
    // A place past the length is pulled back to it, so the place stays reachable: length 2, place
    // 5 becomes 2.
    layer.seq_position = std::min(region.seq_position, region.seq_length);
    layer.lo_random = std::min(region.lorand, region.hirand);
    layer.hi_random = std::max(region.lorand, region.hirand);
    return layer;
  }

  // Regions are searched in file order, and each region's slots from region to global; the first
  // non-empty label wins, then the General MIDI name, then "Key N".
  static std::string NameOf(const std::vector<const RegionState*>& regions, int key) {
    for (const RegionState* region : regions) {
      for (const std::string& label : region->labels) {
        if (!label.empty()) return label;
      }
    }
    if (const std::optional<std::string_view> name = GmPercussionName(key)) return std::string(*name);
    return "Key " + std::to_string(key);
  }

  std::string KitName() const {
    std::string name = FileNameOf(path_);
    const size_t dot = name.rfind('.');
    // dot > 0 keeps a name such as ".sfz" whole; any case of ".sfz" is cut.
    if (dot != std::string::npos && dot > 0) {
      if (SameIgnoringAsciiCase(std::string_view(name).substr(dot), ".sfz")) name.resize(dot);
    }
    return name;
  }

  KitRead Build() {
    std::array<std::vector<const RegionState*>, kKeys> by_key;
    size_t layers = 0;
    size_t no_sample = 0, built_in = 0, release = 0, no_key = 0;
    // Each region is counted in the first matching category only.
    for (const RegionState& region : regions_) {
      if (region.sample.empty()) {
        ++no_sample;
      } else if (region.built_in) {
        ++built_in;
      } else if (region.release) {
        ++release;
      } else if (region.lokey < 0 || region.hikey < 0 || region.lokey > region.hikey) {
        ++no_key;
      } else {
        layers += static_cast<size_t>(region.hikey - region.lokey + 1);
        // A region adds one layer per key it covers, so a region with no key opcode alone adds
        // 128.
        if (layers > kMaxKitLayers) {
          return KitRead{std::nullopt, path_ + ": not a drum kit: its regions give more than " +
                                           std::to_string(kMaxKitLayers) + " samples over their keys"};
        }
        for (int key = region.lokey; key <= region.hikey; ++key) by_key[static_cast<size_t>(key)].push_back(&region);
      }
    }
    if (no_sample > 0) notes_.push_back(Counted(no_sample, "region", "regions") + " with no sample, left out");
    if (built_in > 0) {
      notes_.push_back(Counted(built_in, "region", "regions") + " with a built-in sound (*sine, *noise...), left out");
    }
    if (release > 0) notes_.push_back(Counted(release, "release region", "release regions") + " left out");
    if (no_key > 0) notes_.push_back(Counted(no_key, "region", "regions") + " on no key, left out");

    DrumKit kit;
    kit.format = KitFormat::kSfz;
    kit.path = path_;
    kit.name = KitName();
    for (int key = 0; key < kKeys; ++key) {
      const std::vector<const RegionState*>& regions = by_key[static_cast<size_t>(key)];
      if (regions.empty()) continue;
      // Pan and choke settings come from the key's first region; later regions on that key only
      // add layers.
      const RegionState& first = *regions.front();
      KitInstrument instrument;
      instrument.name = NameOf(regions, key);
      instrument.note = key;
      // SFZ pan -100..100 becomes -1..1.
      instrument.pan = first.pan / 100;
      instrument.choke_group = first.group;
      instrument.choked_by = first.off_by;
      if (first.off_time) instrument.choke_fade = *first.off_time;
      for (const RegionState* region : regions) instrument.layers.push_back(LayerOf(*region));
      kit.instruments.push_back(std::move(instrument));
    }
    if (kit.instruments.empty()) {
      return KitRead{std::nullopt, path_ + ": not a drum kit: no region plays a sample on a key"};
    }
    // The summary notes are appended after the capped notes and do not count toward kMaxNotes.
    kit.notes = std::move(notes_);
    return KitRead{std::move(kit), ""};
  }

  const std::string path_;
  // Held by reference; it outlives the reader because ParseSfzKit uses SfzReader only as a
  // temporary.
  const SfzFileReader& read_;
  std::string root_folder_;
  std::vector<std::string> files_;         // the file being read, and those that include it
  std::vector<std::string> normal_files_;  // the same, normalised, to find a cycle
  size_t total_bytes_ = 0;
  std::map<std::string, std::string, std::less<>> defines_;
  std::string default_path_;
  Level level_ = Level::kNone;
  RegionState global_;
  std::optional<RegionState> master_;
  std::optional<RegionState> group_;
  RegionState region_;
  std::vector<RegionState> regions_;
  std::vector<std::string> notes_;
  std::set<std::string> noted_;
  std::string problem_;
};

}  // namespace

KitRead ParseSfzKit(std::string_view text, const std::string& path, const SfzFileReader& read) {
  // This bound also guarantees the include bookkeeping starts within kMaxSfzTotalBytes.
  if (text.size() > kMaxSfzTotalBytes) {
    return KitRead{std::nullopt, path + ": larger than " + std::to_string(kMaxSfzTotalBytes) + " bytes"};
  }
  return SfzReader(path, read).Read(text);
}

}  // namespace tamboro
