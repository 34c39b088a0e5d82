#pragma once
// Tags written by TagLib, each in the form its format keeps them (MP3:
// ID3v2; FLAC, Ogg Vorbis: Vorbis comments; WAV: ID3v2 and RIFF INFO;
// AIFF: an ID3 chunk). TagLib is the largest library the program uses and
// the slowest to load, and most runs tag nothing: where libraries are
// shared, this writer is a module of its own, loaded by name
// (output/tag_writer.h) only when a file is tagged.

#include <string>

#include "tagging/tag_values.h"
#include "tagging/tagged_file.h"

namespace tamboro {

// Writes the tags into the file, which holds a whole file of the format,
// read and edited from its start. False, with what went wrong (not naming
// the file), when TagLib does not take the file as one of its format,
// cannot save it, or a read, a write or a move in the file failed.
bool WriteTagsWithTagLib(TaggedFile& file, TagFormat format, const AudioTags& tags, std::string* failure);

using TagWriter = bool (*)(TaggedFile& file, TagFormat format, const AudioTags& tags, std::string* failure);

// The name the module exports WriteTagsWithTagLib by.
inline constexpr char kTagWriterSymbol[] = "tamboro_write_tags";

}  // namespace tamboro
