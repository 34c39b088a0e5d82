/*
 * Keeps render notes in arrival order, dropping any text already noted.
 */
#include "render/render_env.h"

#include <algorithm>

namespace tamboro {

void RenderNotes::Add(const std::string& text) {
  if (std::find(notes_.begin(), notes_.end(), text) == notes_.end()) notes_.push_back(text);
}

}  // namespace tamboro
