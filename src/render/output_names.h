#pragma once
// Every name a run gives what it delivers, made and recognised in one place.
//
//   MixName({"/m/song"}, t, ".wav")          -> "/m/song_03-15-08_02.05PM.wav"
//   MixName({"/m/song", "/out/"}, t, ".wav") -> "/out/song_03-15-08_02.05PM.wav"
//   StemName(mix, 1, "Kit\\kick.wav", ".wav") -> ".../song_03-15-08_02.05PM_drum01_kick.wav"
//   MidiBeside(mix)                          -> ".../song_03-15-08_02.05PM.mid"
//   Numbered(mix, 2)                         -> ".../song_03-15-08_02.05PM-2.wav"
//   BatchLogNames({"a/song.ktb", "b/song.ktb"}) -> {"ktblog-song-1.txt", "ktblog-song-2.txt"}

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace tamboro {

// Where a run's outputs go.
struct OutputPlace {
  std::string base;    // the pattern's path without ".ktb"
  std::string folder;  // -o FOLDER, ending in a separator; else ""
  std::string file;    // -o FILE, the output's whole name; else ""
};

// The date-and-time suffix, in local time: "_03-15-08_02.05PM" for
// 15 March 2008, 14:05.
std::string OutputSuffix(std::time_t now);

// The mix's name: -o FILE as given, else the base (in -o FOLDER when given)
// with the suffix and the extension ("" for a format not known).
std::string MixName(const OutputPlace& place, std::time_t now, std::string_view extension);

// With several patterns, each one's picture: the base (in -o FOLDER when
// given) and ".svg", without the time: one picture per pattern.
inline constexpr std::string_view kPictureExtension = ".svg";
std::string PictureOf(const OutputPlace& place);

// A stem: the mix's name without `extension`, "_drum" and the drum's two
// digits, "_" and the sample's name without folder and extension.
std::string StemName(const std::string& mix, int drum, const std::string& sample,
                     std::string_view extension);
// The same with a title of its own (a kit's instrument), made fit for a
// file name on either system: "Kick (Tama 22\")" -> "Kick (Tama 22-)".
std::string TitledStemName(const std::string& mix, int drum, std::string_view title,
                           std::string_view extension);

// The MIDI file beside an audio output: its name with ".mid" for its
// extension. --midi-only's is MixName(place, now, kMidiExtension).
inline constexpr std::string_view kMidiExtension = ".mid";
std::string MidiBeside(const std::string& audio);

// The name for the n-th output wanted at `name` (n from 2): "-n" before
// the extension. The first is the name itself.
std::string Numbered(const std::string& name, int n);

// The mix kept in the program folder when it could not be delivered, and
// every name a kept mix may have (within the folder): "final.wav" and its
// numbered forms.
std::string KeptMixName(const std::string& program_dir);
bool IsKeptMixName(std::string_view name);

// The run's log, in the program folder; in a batch, the table's.
inline constexpr char kLogName[] = "ktblog.txt";

// A batch's arguments: patterns, each ending in ".ktb" in any case.
bool IsPatternName(std::string_view arg);
// The pattern's name without folder and ".ktb".
std::string PatternTitle(const std::string& path);
// Each pattern's log in a batch: "ktblog-<title>.txt", with the pattern's
// place in the list ("ktblog-<title>-<place>.txt") when titles are shared;
// no two alike.
std::vector<std::string> BatchLogNames(const std::vector<std::string>& patterns);

}  // namespace tamboro
