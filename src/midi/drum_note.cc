#include "midi/drum_note.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pattern/drums.h"

namespace tamboro {
namespace {

// A rule names up to three words that must all be in the title; each word
// lists its spellings, separated by '|'. The first rule that matches gives
// the note, so the more specific rules come first ("snare rim" is a rim).
struct NoteRule {
  std::array<std::string_view, 3> words;
  int note;  // General MIDI percussion key
};

constexpr NoteRule kNoteRules[] = {
    {{"pedal", "hat|hihat|hh"}, 44},
    {{"open", "hat|hihat|hh"}, 46},
    {{"ohh"}, 46},
    {{"closed", "hat|hihat|hh"}, 42},
    {{"chh"}, 42},
    {{"hat|hihat|hh"}, 42},  // a hat that says neither is closed
    {{"cowbell"}, 56},
    {{"cow", "bell"}, 56},
    {{"crash"}, 49},
    {{"ride"}, 51},
    {{"cymbal|cym"}, 49},
    {{"rim|rimshot|sidestick"}, 37},
    {{"clap|handclap"}, 39},
    {{"snare|sd"}, 38},
    {{"kick|kickdrum|bass|bassdrum|bd"}, 36},
    // Toms, low to high: 41 43 45 47 48 50.
    {{"high|hi", "floor", "tom"}, 43},
    {{"floor|floortom"}, 41},
    {{"high|hi", "mid", "tom"}, 48},
    {{"mid|midtom", "tom|midtom"}, 47},
    {{"low|lo", "tom"}, 45},
    {{"lotom"}, 45},
    {{"high|hi", "tom"}, 50},
    {{"hitom"}, 50},
    {{"tom"}, 47},  // a tom that names no height sits in the middle
};

constexpr std::array<int, kMaxDrums> kDefaultNotes = {36, 38, 42, 46, 49, 45, 50, 39, 51, 56};

bool IsSmall(char c) { return c >= 'a' && c <= 'z'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes past ASCII belong to words: letters of other scripts or code pages.
bool IsWordByte(char c) {
  return IsSmall(c) || IsCapital(c) || IsDigit(c) || static_cast<unsigned char>(c) >= 0x80;
}

std::vector<std::string> Words(std::string_view title) {
  std::vector<std::string> words;
  std::string word;
  char previous = ' ';
  for (char c : title) {
    const bool starts_new = !word.empty() && ((IsSmall(previous) && IsCapital(c)) ||
                                              (IsDigit(previous) != IsDigit(c)));
    if (!IsWordByte(c) || starts_new) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    }
    if (IsWordByte(c)) word += IsCapital(c) ? static_cast<char>(c - 'A' + 'a') : c;
    previous = c;
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// True when one of the '|'-separated spellings is among the words.
bool HasWord(const std::vector<std::string>& words, std::string_view spellings) {
  while (!spellings.empty()) {
    const size_t bar = spellings.find('|');
    const std::string_view spelling = spellings.substr(0, bar);
    if (std::find(words.begin(), words.end(), spelling) != words.end()) return true;
    spellings = bar == std::string_view::npos ? std::string_view() : spellings.substr(bar + 1);
  }
  return false;
}

}  // namespace

std::optional<int> NoteFromSampleName(std::string_view sample_name) {
  const std::vector<std::string> words = Words(SampleTitle(sample_name));
  for (const NoteRule& rule : kNoteRules) {
    const bool all = std::all_of(rule.words.begin(), rule.words.end(), [&](std::string_view w) {
      return w.empty() || HasWord(words, w);
    });
    if (all) return rule.note;
  }
  return std::nullopt;
}

int DefaultDrumNote(int drum) { return kDefaultNotes[std::clamp(drum, 1, kMaxDrums) - 1]; }

}  // namespace tamboro
