// The tag writer as a module of its own: the one name the program looks
// up when it loads it (output/tag_writer.h).

#include <type_traits>

#include "tagging/taglib_tags.h"

extern "C" __attribute__((visibility("default"))) bool tamboro_write_tags(tamboro::TaggedFile& file,
                                                                           tamboro::TagFormat format,
                                                                           const tamboro::AudioTags& tags,
                                                                           std::string* failure) {
  return tamboro::WriteTagsWithTagLib(file, format, tags, failure);
}

// The program calls it through this type.
static_assert(std::is_same_v<decltype(&tamboro_write_tags), tamboro::TagWriter>);
