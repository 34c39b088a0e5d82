#pragma once
// A delivered file (the mix, a stem) with its tags: written into it by the
// file's finishing step, before it has its name, so no file appears under
// the name untagged when tags were asked.

#include <optional>
#include <string_view>

#include "output/audio_tags.h"
#include "platform/output_file.h"
#include "settings/output_format.h"

namespace tamboro {

// Between the mix's title and the drum in a stem's title: "song — kick".
inline constexpr std::string_view kStemTitleSeparator = " \u2014 ";

// `rules` with the tags as their finishing step; as they are without tags.
OnNameTaken WithTags(OnNameTaken rules, const std::optional<AudioTags>& tags, const OutputFormat& format);

}  // namespace tamboro
