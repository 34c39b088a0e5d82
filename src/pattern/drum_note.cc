#include "pattern/drum_note.h"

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
  int note;         // General MIDI percussion key
  int nearness = 0;  // 1: the name only comes near the role
};

constexpr NoteRule kNoteRules[] = {
    {{"pedal|pd|foot", "hat|hihat|hh"}, 44},
    {{"open|opened|op", "hat|hihat|hh"}, 46},
    {{"ohh"}, 46},
    {{"semiopen|half", "hat|hihat|hh"}, 46, 1},
    {{"closed|close|cl", "hat|hihat|hh"}, 42},
    {{"chh"}, 42},
    {{"hat|hihat|hh"}, 42},  // a hat that says neither is closed
    {{"cowbell"}, 56},
    {{"cow", "bell"}, 56},
    {{"china"}, 52},
    {{"splash"}, 55},
    {{"crash"}, 49},
    {{"ride", "bell|cup"}, 53},
    {{"ride"}, 51},
    {{"cymbal|cym"}, 49},
    {{"rim|rimshot|sidestick|stick"}, 37},
    {{"clap|handclap"}, 39},
    {{"snare|sd"}, 38},
    {{"kick|kickdrum|bass|bassdrum|bd"}, 36},
    {{"tambourine"}, 54},
    // Toms, low to high: 41 43 45 47 48 50.
    {{"high|hi", "floor", "tom"}, 43},
    {{"floor|floortom"}, 41},
    {{"high|hi", "mid", "tom"}, 48},
    {{"mid|midtom|middle", "tom|midtom"}, 47},
    {{"low|lo", "tom"}, 45},
    {{"lotom"}, 45},
    {{"high|hi", "tom"}, 50},
    {{"hitom"}, 50},
    // Numbered toms count from the highest, as drummers number them.
    {{"tom", "1"}, 50},
    {{"tom", "2"}, 47},
    {{"tom", "3"}, 45},
    {{"tom"}, 47},  // a tom that names no height sits in the middle
};

// Two words that name one thing: "Hi-Hat", "Bass Drum", "Semi-Open".
struct WordPair {
  std::string_view first, second, joined;
};
constexpr WordPair kWordPairs[] = {
    {"hi", "hat", "hihat"},     {"high", "hat", "hihat"},   {"bass", "drum", "bassdrum"},
    {"kick", "drum", "kickdrum"}, {"side", "stick", "sidestick"}, {"hand", "clap", "handclap"},
    {"semi", "open", "semiopen"},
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
  std::vector<std::string> joined;
  for (size_t i = 0; i < words.size(); ++i) {
    const WordPair* pair = nullptr;
    if (i + 1 < words.size()) {
      for (const WordPair& p : kWordPairs) {
        if (words[i] == p.first && words[i + 1] == p.second) pair = &p;
      }
    }
    if (pair) {
      joined.emplace_back(pair->joined);
      ++i;
    } else {
      joined.push_back(words[i]);
    }
  }
  return joined;
}

// True when the word is one of the '|'-separated spellings.
bool IsSpelling(std::string_view word, std::string_view spellings) {
  while (!spellings.empty()) {
    const size_t bar = spellings.find('|');
    if (spellings.substr(0, bar) == word) return true;
    spellings = bar == std::string_view::npos ? std::string_view() : spellings.substr(bar + 1);
  }
  return false;
}

// True when one of the '|'-separated spellings is among the words.
bool HasWord(const std::vector<std::string>& words, std::string_view spellings) {
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& w) { return IsSpelling(w, spellings); });
}

std::optional<NamedNote> NoteOfWords(const std::vector<std::string>& words) {
  for (const NoteRule& rule : kNoteRules) {
    const bool all = std::all_of(rule.words.begin(), rule.words.end(), [&](std::string_view w) {
      return w.empty() || HasWord(words, w);
    });
    if (!all) continue;
    const auto matched = [&](const std::string& word) {
      return std::any_of(rule.words.begin(), rule.words.end(), [&](std::string_view w) {
        return !w.empty() && IsSpelling(word, w);
      });
    };
    const auto others = std::count_if(words.begin(), words.end(),
                                      [&](const std::string& word) { return !matched(word); });
    return NamedNote{rule.note, static_cast<int>(others) + rule.nearness};
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> NoteFromSampleName(std::string_view sample_name) {
  const std::optional<NamedNote> named = NoteOfWords(Words(SampleTitle(sample_name)));
  if (!named) return std::nullopt;
  return named->note;
}

std::optional<NamedNote> NoteFromName(std::string_view name) { return NoteOfWords(Words(name)); }

int DefaultDrumNote(int drum) { return kDefaultNotes[std::clamp(drum, 1, kMaxDrums) - 1]; }

}  // namespace tamboro
