#pragma once
// The names of a render's files in the program folder, made and recognised
// in one place. The working files live only as long as the render; the
// template is the one real file the render reads from the folder.
//
//   TrackFile(dir, 3)                 -> dir + "dtrack3.aiff"
//   IsWorkingFileName("dtrack3.aiff") -> true

#include <string>
#include <string_view>

namespace tamboro {

// The silent template every canvas starts from: a real file.
std::string TemplateFile(const std::string& dir);          // "5.dat"

// Working files.
std::string TemplateCopyFile(const std::string& dir);      // "5.aiff"
std::string CanvasFile(const std::string& dir);            // "dtrack.aiff"
std::string SampleFile(const std::string& dir, int slot);  // "drum<slot>.aiff"
std::string TrackFile(const std::string& dir, int index);  // "dtrack<index>.aiff"
std::string TrackWavFile(const std::string& dir, int index);  // "dtrack<index>.wav"
std::string ClipFile(const std::string& dir, int n);       // "clip<n>.aiff", n 1 to 3
std::string TempFile(const std::string& dir);              // "temp.aiff"
std::string MixFile(const std::string& dir);               // "final.wav"
std::string StemFile(const std::string& dir, int index);   // "dstem<index>.wav", for an MP3 stem
// The mix shaped to a length: a repeat's copy, or the half of it folded back.
std::string ShapeFile(const std::string& dir, int n);      // "shape<n>.wav", n from 1 to 99
// A kit's sample converted for the render, n from 0 to kMaxKitSamples - 1,
// and one hit's sample cut short by a choke.
inline constexpr int kMaxKitSamples = 10000;
std::string KitSampleFile(const std::string& dir, int n);  // "kit<n>.aiff"
std::string ChokeFile(const std::string& dir);             // "choke.aiff"

// True for the name (within the folder) of a working file.
bool IsWorkingFileName(std::string_view name);

}  // namespace tamboro
