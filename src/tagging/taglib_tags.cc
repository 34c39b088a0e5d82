#include "tagging/taglib_tags.h"

#include <taglib/aifffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <memory>
#include <utility>

#include "tagging/tag_stream.h"

namespace tamboro {
namespace {

TagLib::String Text(const std::string& utf8) { return TagLib::String(utf8, TagLib::String::UTF8); }

// An ID3v2 text frame set to the text, or removed when it is empty.
void SetFrame(TagLib::ID3v2::Tag& tag, const char* id, const std::string& text) {
  tag.removeFrames(id);
  if (text.empty()) return;
  auto frame = std::make_unique<TagLib::ID3v2::TextIdentificationFrame>(TagLib::ByteVector(id),
                                                                       TagLib::String::UTF8);
  frame->setText(Text(text));
  tag.addFrame(frame.release());
}

void FillId3v2(TagLib::ID3v2::Tag& tag, const AudioTags& tags) {
  SetFrame(tag, "TIT2", tags.title);
  SetFrame(tag, "TPE1", tags.artist);
  tag.setComment(Text(tags.comment));
  SetFrame(tag, "TBPM", tags.bpm ? std::to_string(*tags.bpm) : "");
  SetFrame(tag, "TSSE", tags.encoder);
  SetFrame(tag, "TDRC", tags.date);
}

void FillXiph(TagLib::Ogg::XiphComment& tag, const AudioTags& tags) {
  const auto set = [&](const char* key, const std::string& text) {
    tag.removeFields(key);
    if (!text.empty()) tag.addField(key, Text(text));
  };
  set("TITLE", tags.title);
  set("ARTIST", tags.artist);
  set("COMMENT", tags.comment);
  set("BPM", tags.bpm ? std::to_string(*tags.bpm) : "");
  set("ENCODER", tags.encoder);
  set("DATE", tags.date);
}

// RIFF INFO texts as UTF-8, as the players that read them take them;
// TagLib's own handler would turn every other letter into '?'.
class Utf8InfoText : public TagLib::RIFF::Info::StringHandler {
 public:
  TagLib::String parse(const TagLib::ByteVector& data) const override {
    return TagLib::String(data, TagLib::String::UTF8);
  }
  TagLib::ByteVector render(const TagLib::String& s) const override { return s.data(TagLib::String::UTF8); }
};

void FillInfo(TagLib::RIFF::Info::Tag& tag, const AudioTags& tags) {
  tag.setFieldText("INAM", Text(tags.title));
  tag.setFieldText("IART", Text(tags.artist));
  tag.setFieldText("ICMT", Text(tags.comment));
  tag.setFieldText("ISFT", Text(tags.encoder));
  tag.setFieldText("ICRD", Text(tags.date));
}

// Whether the file starts as its format does. TagLib takes some files of
// no format for MP3 or RIFF ones (and puts tags on them, or saves nothing):
// what is not the container asked for is refused before.
bool StartsAsItsFormat(TagStream& stream, TagFormat format) {
  const auto starts = [&](const char* first, const char* at_eight = nullptr) {
    stream.seek(0);
    const TagLib::ByteVector head = stream.readBlock(12);
    return head.startsWith(first) && (at_eight == nullptr || head.containsAt(at_eight, 8));
  };
  switch (format) {
    case TagFormat::kMp3: {
      // The encoder's first frame (its info tag), or a tag before it.
      stream.seek(0);
      const TagLib::ByteVector head = stream.readBlock(3);
      constexpr unsigned char kFrameSync = 0xE0;
      return head.startsWith("ID3") ||
             (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0xFF &&
              (static_cast<unsigned char>(head[1]) & kFrameSync) == kFrameSync);
    }
    case TagFormat::kFlac: return starts("fLaC");
    case TagFormat::kOggVorbis: return starts("OggS");
    case TagFormat::kWav: return starts("RIFF", "WAVE");
    case TagFormat::kAiff: return starts("FORM", "AIFF") || starts("FORM", "AIFC");  // AIFC: float samples
  }
  return false;
}

// Opens the stream as its format, fills the tags and saves; false when
// TagLib does not take the file as one of its format or cannot save.
bool Save(TagStream& stream, TagFormat format, const AudioTags& tags) {
  switch (format) {
    case TagFormat::kMp3: {
      TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
      if (!file.isValid()) return false;
      FillId3v2(*file.ID3v2Tag(true), tags);
      return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v4,
                       TagLib::File::DoNotDuplicate);
    }
    case TagFormat::kFlac: {
      TagLib::FLAC::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
      if (!file.isValid()) return false;
      FillXiph(*file.xiphComment(true), tags);
      return file.save();
    }
    case TagFormat::kOggVorbis: {
      TagLib::Ogg::Vorbis::File file(&stream, false);
      if (!file.isValid()) return false;
      FillXiph(*file.tag(), tags);
      return file.save();
    }
    case TagFormat::kWav: {
      // The handler is the library's one setting for every file: set once.
      static const Utf8InfoText utf8;
      [[maybe_unused]] static const bool handled = (TagLib::RIFF::Info::Tag::setStringHandler(&utf8), true);
      TagLib::RIFF::WAV::File file(&stream, false);
      if (!file.isValid()) return false;
      FillId3v2(*file.ID3v2Tag(), tags);
      FillInfo(*file.InfoTag(), tags);
      return file.save(TagLib::RIFF::WAV::File::AllTags, TagLib::File::StripOthers, TagLib::ID3v2::v4);
    }
    case TagFormat::kAiff: {
      TagLib::RIFF::AIFF::File file(&stream, false);
      if (!file.isValid()) return false;
      FillId3v2(*file.tag(), tags);
      return file.save(TagLib::ID3v2::v4);
    }
  }
  return false;
}

}  // namespace

bool WriteTagsWithTagLib(TaggedFile& file, TagFormat format, const AudioTags& tags, std::string* failure) {
  TagStream stream(file);
  bool saved = StartsAsItsFormat(stream, format);
  if (saved) {
    stream.seek(0);
    saved = Save(stream, format, tags);
  }
  if (!stream.failure().empty()) {
    *failure = stream.failure();
    return false;
  }
  if (!saved) {
    *failure = "the tag library did not take the file as written";
    return false;
  }
  return true;
}

}  // namespace tamboro
