#pragma once
// Tags in a delivered audio file: its title, artist, comment, tempo,
// encoder and date, each in the form its format keeps them (MP3: ID3v2;
// FLAC, Ogg Vorbis: Vorbis comments; WAV: ID3v2 and RIFF INFO; AIFF: an ID3
// chunk), written by TagLib into the file while it is still being made.
//
//   OnNameTaken rules = ...;
//   rules.finish = TaggingStep(*TagFormatOf(".flac"), tags);

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/output_file.h"

namespace tamboro {

// Every text in UTF-8; an empty one (or no tempo) is left out.
struct AudioTags {
  std::string title;
  std::string artist;
  std::string comment;
  std::optional<int> bpm;  // whole beats per minute
  std::string encoder;
  std::string date;        // "YYYY-MM-DD"
};

enum class TagFormat { kMp3, kFlac, kOggVorbis, kWav, kAiff };

// The tag format of an output's extension (".mp3", ".flac", ".ogg", ".wav",
// ".aiff"); none for any other.
std::optional<TagFormat> TagFormatOf(std::string_view extension);

// Writes the tags into the file, which holds a whole file of the format.
// False, with the reason naming the file, when it cannot.
bool WriteAudioTags(OutputFile& file, TagFormat format, const AudioTags& tags, std::string* error);

// The same as the finishing step of an OutputFile (OnNameTaken::finish).
std::function<bool(OutputFile&, std::string*)> TaggingStep(TagFormat format, AudioTags tags);

}  // namespace tamboro
