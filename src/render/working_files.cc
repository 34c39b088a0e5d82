/*
 * Builds the paths of a render's files by appending a fixed name, or a stem, a decimal index and
 * an extension, to the folder string. IsWorkingFileName recognises the bare names with the same
 * constants. It checks the fixed names first, then each indexed pattern through IndexOf. IndexOf
 * accepts only digits between stem and extension: at most two, or four for kit samples. The
 * template's name is built but is not among the names IsWorkingFileName accepts.
 */
#include "render/working_files.h"

#include <cctype>

namespace tamboro {
namespace {

constexpr std::string_view kTemplate = "5.dat";
constexpr std::string_view kTemplateCopy = "5.aiff";
constexpr std::string_view kCanvas = "dtrack.aiff";
constexpr std::string_view kTemp = "temp.aiff";
constexpr std::string_view kMix = "final.wav";
constexpr std::string_view kSampleStem = "drum";
constexpr std::string_view kTrackStem = "dtrack";
constexpr std::string_view kClipStem = "clip";
constexpr std::string_view kStemStem = "dstem";
constexpr std::string_view kKitStem = "kit";
constexpr std::string_view kShapeStem = "shape";
constexpr std::string_view kChoke = "choke.aiff";
constexpr std::string_view kAiff = ".aiff";
constexpr std::string_view kWav = ".wav";
// Slots and tracks number below 100; clips 1 to 3; kit samples below 10000.
constexpr size_t kMaxIndexDigits = 2;
// Four digits reach 9999, the highest kit sample number, so "kit10000.aiff" is not recognised.
constexpr size_t kMaxKitDigits = 4;
constexpr int kClipCount = 3;

// No separator is added, so dir should end with one: "/p/" + "final.wav" gives "/p/final.wav".
std::string Join(const std::string& dir, std::string_view name) {
  std::string path = dir;
  path += name;
  return path;
}

std::string Indexed(const std::string& dir, std::string_view stem, int index,
                    std::string_view ext) {
  // The index is written without padding, so slot 7 gives "drum7.aiff", and IndexOf has to accept
  // one or two digits.
  return Join(dir, stem) + std::to_string(index) + std::string(ext);
}

// The number between stem and ext, or -1 when the name is not of that form.
int IndexOf(std::string_view name, std::string_view stem, std::string_view ext,
            size_t max_digits = kMaxIndexDigits) {
  // The name must be longer than stem plus extension, so at least one digit stands between them:
  // "kit.aiff" and "shape.wav" give -1.
  if (name.size() <= stem.size() + ext.size() || !name.starts_with(stem) || !name.ends_with(ext)) {
    return -1;
  }
  const std::string_view digits = name.substr(stem.size(), name.size() - stem.size() - ext.size());
  // Capping the length before summing keeps value small; "drum123.aiff" fails here.
  if (digits.size() > max_digits) return -1;
  int value = 0;
  for (char c : digits) {
    // The cast to unsigned char is needed because isdigit on a negative char value is undefined.
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    // For "dtrack09.wav" the digits "09" give 0*10+0 = 0, then 0*10+9 = 9; leading zeros are
    // accepted.
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::string TemplateFile(const std::string& dir) { return Join(dir, kTemplate); }
std::string TemplateCopyFile(const std::string& dir) { return Join(dir, kTemplateCopy); }
std::string CanvasFile(const std::string& dir) { return Join(dir, kCanvas); }
std::string SampleFile(const std::string& dir, int slot) { return Indexed(dir, kSampleStem, slot, kAiff); }
std::string TrackFile(const std::string& dir, int index) { return Indexed(dir, kTrackStem, index, kAiff); }
std::string TrackWavFile(const std::string& dir, int index) { return Indexed(dir, kTrackStem, index, kWav); }
std::string ClipFile(const std::string& dir, int n) { return Indexed(dir, kClipStem, n, kAiff); }
std::string TempFile(const std::string& dir) { return Join(dir, kTemp); }
std::string MixFile(const std::string& dir) { return Join(dir, kMix); }
std::string StemFile(const std::string& dir, int index) { return Indexed(dir, kStemStem, index, kWav); }
std::string ShapeFile(const std::string& dir, int n) { return Indexed(dir, kShapeStem, n, kWav); }
std::string KitSampleFile(const std::string& dir, int n) { return Indexed(dir, kKitStem, n, kAiff); }
std::string ChokeFile(const std::string& dir) { return Join(dir, kChoke); }

bool IsWorkingFileName(std::string_view name) {
  // The fixed names compare exactly and case-sensitively, so "Final.wav" and "final.aiff" fail.
  // The canvas "dtrack.aiff" matches here, though IndexOf would reject it for having no digits.
  if (name == kTemplateCopy || name == kCanvas || name == kTemp || name == kMix || name == kChoke) {
    return true;
  }
  if (IndexOf(name, kKitStem, kAiff, kMaxKitDigits) >= 0) return true;
  const int clip = IndexOf(name, kClipStem, kAiff);
  // Clip numbers outside 1 to 3 are rejected: "clip0.aiff" and "clip4.aiff" are not working files.
  if (clip >= 1 && clip <= kClipCount) return true;
  // The other families accept any index from 0 to 99; the extension separates "dtrack<n>.aiff"
  // from "dtrack<n>.wav".
  return IndexOf(name, kSampleStem, kAiff) >= 0 || IndexOf(name, kTrackStem, kAiff) >= 0 ||
         IndexOf(name, kTrackStem, kWav) >= 0 || IndexOf(name, kStemStem, kWav) >= 0 ||
         IndexOf(name, kShapeStem, kWav) >= 0;
}

}  // namespace tamboro
