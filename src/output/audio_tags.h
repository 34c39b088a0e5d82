#pragma once
// Tags in a delivered audio file: its title, artist, comment, tempo,
// encoder and date, each in the form its format keeps them
// (tagging/taglib_tags.h), written into the file while it is still being
// made.
//
//   OnNameTaken rules = ...;
//   rules.finish = TaggingStep(*TagFormatOf(".flac"), tags);

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/output_file.h"
#include "tagging/tag_values.h"

namespace tamboro {

// The tag format of an output's extension (".mp3", ".flac", ".ogg", ".wav",
// ".aiff"); none for any other.
std::optional<TagFormat> TagFormatOf(std::string_view extension);

// Writes the tags into the file, which holds a whole file of the format.
// False, with the reason naming the file, when it cannot (the tag writer
// cannot be loaded too).
bool WriteAudioTags(OutputFile& file, TagFormat format, const AudioTags& tags, std::string* error);

// The same as the finishing step of an OutputFile (OnNameTaken::finish).
std::function<bool(OutputFile&, std::string*)> TaggingStep(TagFormat format, AudioTags tags);

}  // namespace tamboro
