#include "output/audio_tags.h"

#include <climits>
#include <cstdio>
#include <utility>

#include "output/output_file_to_tag.h"
#include "output/tag_writer.h"

namespace tamboro {

std::optional<TagFormat> TagFormatOf(std::string_view extension) {
  if (extension == ".mp3") return TagFormat::kMp3;
  if (extension == ".flac") return TagFormat::kFlac;
  if (extension == ".ogg") return TagFormat::kOggVorbis;
  if (extension == ".wav") return TagFormat::kWav;
  if (extension == ".aiff") return TagFormat::kAiff;
  return std::nullopt;
}

bool WriteAudioTags(OutputFile& file, TagFormat format, const AudioTags& tags, std::string* error) {
  const std::string where = "cannot tag \"" + file.path() + "\": ";
  // TagLib counts a file's bytes in a long, which on Windows stops at 2 GiB.
  if (file.Size() > LONG_MAX) {
    *error = where + "the file is too large for its tags (" + std::to_string(file.Size()) + " bytes)";
    return false;
  }
  std::string why;
  const TagWriter write = FindTagWriter(&why);
  if (write == nullptr) {
    *error = where + why;
    return false;
  }
  // TagLib's RIFF reader starts where the stream stands, as a file just
  // opened would: at the start.
  if (file.Seek(0, SEEK_SET) != 0) {
    *error = where + "seeking in the file failed";
    return false;
  }
  OutputFileToTag target(file);
  if (!write(target, format, tags, &why)) {
    *error = where + why;
    return false;
  }
  return true;
}

std::function<bool(OutputFile&, std::string*)> TaggingStep(TagFormat format, AudioTags tags) {
  return [format, tags = std::move(tags)](OutputFile& file, std::string* error) {
    return WriteAudioTags(file, format, tags, error);
  };
}

}  // namespace tamboro
