#include "render/tagged_output.h"

#include <utility>

namespace tamboro {

OnNameTaken WithTags(OnNameTaken rules, const std::optional<AudioTags>& tags, const OutputFormat& format) {
  if (!tags) return rules;
  // Every format of the table has its tags; one added without them is
  // delivered as before.
  if (const std::optional<TagFormat> tag_format = TagFormatOf(format.extension)) {
    rules.finish = TaggingStep(*tag_format, *tags);
  }
  return rules;
}

}  // namespace tamboro
