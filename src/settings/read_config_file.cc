#include "settings/read_config_file.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <sstream>
#include <utility>

#include "platform/input_file.h"
#include "platform/path_text.h"
#include "settings/output_format.h"

namespace tamboro {

namespace {

constexpr size_t kMaxBalanceLength = 6;
constexpr char kFlagDigits[] = "10";
// Longer than any word a setting takes: the look ahead stops there.
constexpr size_t kLongestWord = 16;
// What a warning shows of the value written, at most.
constexpr size_t kMaxShownValue = 40;

// The file as a text-mode reader sees it: one character at a time, a CR
// directly before an LF dropped. After the end no character is current.
// Characters can be looked at before they are read.
class ConfigCursor {
 public:
  explicit ConfigCursor(std::streambuf& in) : in_(in) {}

  bool eof() const { return eof_; }
  int current() const { return current_; }  // -1: none
  int line() const { return line_; }         // the current character's, from 1

  void Read() {
    const int c = Peek(0);
    ahead_.pop_front();
    line_ = next_line_;
    if (c == '\n') ++next_line_;
    eof_ = c < 0;
    current_ = c;
  }

  // The character n places after the current one (0: the next), -1 past
  // the end; nothing is read.
  int Peek(size_t n) {
    while (ahead_.size() <= n) ahead_.push_back(Fetch());
    return ahead_[n];
  }

  void FindEquals() {
    while (!eof_) {
      Read();
      if (current_ == '=') return;
    }
  }

 private:
  int Fetch() {
    using Traits = std::streambuf::traits_type;
    int c = in_.sbumpc();
    if (c == '\r' && in_.sgetc() == '\n') c = in_.sbumpc();
    return c == Traits::eof() ? -1 : Traits::to_int_type(Traits::to_char_type(c));
  }

  std::streambuf& in_;
  std::deque<int> ahead_;
  bool eof_ = false;
  int current_ = -1;
  int line_ = 1;
  int next_line_ = 1;
};

bool IsBlank(int c) { return c == ' ' || c == '\t'; }
char Lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

// The words a flag takes besides 1 and 0, in any case.
std::optional<int> FlagWord(std::string_view word) {
  for (std::string_view on : {"on", "yes", "true"}) {
    if (word == on) return 1;
  }
  for (std::string_view off : {"off", "no", "false"}) {
    if (word == off) return 0;
  }
  return std::nullopt;
}

// The digits the format setting takes: asking, and each format's code (the
// file gives one character).
std::string FormatDigits() {
  std::string digits(1, static_cast<char>('0' + kFormatAsk));
  for (const OutputFormat& format : OutputFormats()) {
    if (format.code >= 0 && format.code <= 9) digits += static_cast<char>('0' + format.code);
  }
  return digits;
}

// A setting of one character, or of one of its words.
struct OneCharSetting {
  std::string_view name;  // as warnings call it
  std::string digits;     // the characters it takes
  std::optional<int> (*word)(std::string_view lower_case);
};

// "1 or 0", "0, 1, 2, 3, 4 or 5"
std::string Accepted(std::string_view digits) {
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0) text += i + 1 == digits.size() ? " or " : ", ";
    text += digits[i];
  }
  return text;
}

class ConfigReader {
 public:
  ConfigReader(std::streambuf& in, std::string_view file_name) : cursor_(in), file_name_(file_name) {}

  ConfigResult Read() {
    Note(ConfigNoteKind::kChecking, "\nChecking config file\n");
    if (std::optional<int> kit = ReadSetting({"kit map", kFlagDigits, FlagWord})) {
      result_.kit_map = *kit;
      Note(ConfigNoteKind::kKitMap, "");
    }
    Settings& settings = result_.settings;
    if (std::optional<int> format = ReadSetting({"output format", FormatDigits(), OutputFormatNamed})) {
      settings.output_format = *format;
      result_.log += "\n" + FormatLogLine(*format) + "\n";
    }
    if (std::optional<int> stereo = ReadSetting({"stereo", kFlagDigits, FlagWord})) {
      settings.stereo = static_cast<uint8_t>(*stereo);
    }
    std::string balance = "0.0";
    for (int drum = 0; drum < static_cast<int>(settings.pan_map.size()); ++drum) ReadBalance(drum, balance);
    if (std::optional<int> reverse = ReadSetting({"reverse", kFlagDigits, FlagWord})) {
      settings.reverse = static_cast<uint8_t>(*reverse);
      result_.log += *reverse ? "Reverse Enabled\n" : "Reverse Disabled\n";
    }
    if (std::optional<int> reverb = ReadSetting({"reverb", kFlagDigits, FlagWord})) {
      settings.reverb = static_cast<uint8_t>(*reverb);
      result_.log += *reverb ? "Reverb Enabled\n" : "Reverb Disabled\n";
    }
    return std::move(result_);
  }

 private:
  void Note(ConfigNoteKind kind, std::string text) { result_.notes.push_back({kind, std::move(text)}); }

  // The word that stands whole from the next character, up to a blank,
  // the line end or the end of the file, in lower case; "" when it is
  // longer than `longest`.
  std::string WordAhead(size_t longest) {
    std::string word;
    for (size_t i = 0;; ++i) {
      const int c = cursor_.Peek(i);
      if (c < 0 || IsBlank(c) || c == '\r' || c == '\n') return word;
      if (i == longest) return "";
      word += Lower(c);
    }
  }

  // What stands from the next character to the end of its line, blanks at
  // its end left out, anything but printable ASCII as \xNN, cut after
  // kMaxShownValue characters.
  std::string WrittenAhead() {
    std::string raw;
    for (size_t i = 0; raw.size() <= kMaxShownValue; ++i) {
      const int c = cursor_.Peek(i);
      if (c < 0 || c == '\n') break;
      raw += static_cast<char>(c);
    }
    const bool cut = raw.size() > kMaxShownValue;
    if (cut) raw.resize(kMaxShownValue);
    while (!raw.empty() && (IsBlank(raw.back()) || raw.back() == '\r')) raw.pop_back();
    std::string shown;
    for (char c : raw) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 32 || byte > 126) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(byte));
        shown += hex;
      } else {
        shown += c;
      }
    }
    return cut ? shown + "..." : shown;
  }

  // Find the equals sign; take the setting's word when one stands whole
  // right after it and its blanks; otherwise the next character the setting
  // takes, wherever it stands, with a warning unless that is the first after
  // the blanks. None when the file holds no equals sign or no such character.
  std::optional<int> ReadSetting(const OneCharSetting& setting) {
    cursor_.FindEquals();
    if (cursor_.current() != '=') return std::nullopt;
    const int line = cursor_.line();
    // The search below passes over blanks too: reading them first changes nothing.
    while (IsBlank(cursor_.Peek(0))) cursor_.Read();
    const auto takes = [&](int c) {
      return c >= 0 && setting.digits.find(static_cast<char>(c)) != std::string::npos;
    };
    std::optional<ConfigWarning> warning;
    if (!takes(cursor_.Peek(0))) {
      const std::string word = WordAhead(kLongestWord);
      if (const std::optional<int> value = word.empty() ? std::nullopt : setting.word(word)) {
        for (size_t i = 0; i < word.size(); ++i) cursor_.Read();
        return value;
      }
      warning = ConfigWarning{std::string(file_name_), line, std::string(setting.name), Accepted(setting.digits),
                              WrittenAhead(), std::nullopt, 0};
    }
    std::optional<int> value;
    while (!cursor_.eof()) {
      cursor_.Read();
      if (takes(cursor_.current())) {
        value = cursor_.current() - '0';
        break;
      }
    }
    if (warning) {
      warning->read_as = value;
      warning->read_line = value ? cursor_.line() : 0;
      Note(ConfigNoteKind::kWarning, "\n" + ConfigWarningText(*warning) + "\n");
      result_.warnings.push_back(std::move(*warning));
    }
    return value;
  }

  void ReadBalance(int drum, std::string& balance) {
    cursor_.FindEquals();
    if (cursor_.current() == '=') {
      do {
        cursor_.Read();
      } while (!cursor_.eof() && cursor_.current() == ' ');
      // Whatever stands after the blanks starts the value, a tab or a line
      // end included; at the end of the file the value is empty.
      balance.clear();
      if (cursor_.current() >= 0) balance.push_back(static_cast<char>(cursor_.current()));
      while (!cursor_.eof()) {
        if (balance.size() >= kMaxBalanceLength) {
          Note(ConfigNoteKind::kTooManyNumbers, "\nToo many numbers for balance\n");
          break;
        }
        cursor_.Read();
        if (!IsBalanceChar(cursor_.current())) break;
        balance.push_back(static_cast<char>(cursor_.current()));
      }
      result_.log += "bal=" + balance + "\n";
    }
    // Without an equals sign the text of the drum before is used again.
    if (IsValidBalance(balance)) {
      result_.log += "Drum " + std::to_string(drum) + " pan=" + balance + "\n";
      result_.settings.pan_map[drum].pan_text = balance;
    } else {
      Note(ConfigNoteKind::kInvalidBalance, "");
      result_.log += "Drum " + std::to_string(drum) + " pan=Invalid, using center channel\n";
      balance = "0.0";
    }
  }

  static bool IsBalanceChar(int c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

  // Valid when it holds only digits, '-' and '.', and the number at its
  // start (0 when none can be read) lies within -1 to 1. Texts such as "-"
  // or "0.5.5" pass; the pan step reads them the same way, so they centre
  // or pan by their leading number. An empty text (the file ended at its
  // equals sign) is not a value and centres the drum.
  static bool IsValidBalance(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
      if (!IsBalanceChar(static_cast<unsigned char>(c))) return false;
    }
    const double value = std::strtod(text.c_str(), nullptr);
    return value <= 1.0 && value >= -1.0;
  }

  ConfigCursor cursor_;
  std::string_view file_name_;
  ConfigResult result_;
};

ConfigResult Refused(ConfigProblemKind kind, const std::string& path, std::string reason) {
  ConfigResult result;
  result.problem = ConfigProblem{kind, path, std::move(reason)};
  return result;
}

}  // namespace

std::string ConfigProblemText(const ConfigProblem& problem) {
  const char* what =
      problem.kind == ConfigProblemKind::kCannotOpen ? "Error opening config file" : "Error reading config file";
  return std::string(what) + ": " + problem.path + ": " + problem.reason;
}

ConfigResult ReadConfigText(std::string_view text, std::string_view file_name) {
  std::stringbuf in{std::string(text), std::ios::in};
  return ConfigReader(in, file_name).Read();
}

// Streams the file: the searches may pass over all of it, up to the bound.
ConfigResult ReadConfigFile(const std::string& path) {
  InputFile file;
  if (!file.Open(path)) return Refused(ConfigProblemKind::kCannotOpen, path, file.error());
  if (file.size() > kMaxConfigBytes) {
    return Refused(ConfigProblemKind::kCannotRead, path,
                   "larger than " + std::to_string(kMaxConfigBytes) + " bytes, far more than its settings need");
  }
  const std::string name = FileNameOf(path);
  ConfigResult result = ConfigReader(file, name).Read();
  // Nothing of a file that could not be read to its end counts.
  if (!file.error().empty()) return Refused(ConfigProblemKind::kCannotRead, path, file.error());
  return result;
}

}  // namespace tamboro
