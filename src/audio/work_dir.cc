/*
 * Gives WorkDir a default OpenSound: the sound is read whole through ReadClip, then handed out as
 * a ClipSource.
 */
#include "audio/work_dir.h"

#include "audio/clip.h"
#include "audio/clip_source.h"

namespace tamboro {

std::unique_ptr<FrameSource> WorkDir::OpenSound(const std::string& path, std::string* error) {
  Clip clip;
  if (!ReadClip(path, &clip, error)) return nullptr;
  return std::make_unique<ClipSource>(std::move(clip));
}

}  // namespace tamboro
