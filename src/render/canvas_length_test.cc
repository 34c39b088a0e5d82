#include "render/canvas_length.h"

#include <gtest/gtest.h>

#include "pattern/pattern.h"
#include "render/hit_limit.h"
#include "settings/settings.h"

namespace tamboro {
namespace {

// The canvas stage's own marks are pinned by its plan (render_plan_test);
// here, that a hit the render leaves out does not lengthen the canvas that
// --info reports.
TEST(CanvasLengthTest, HitsTheRenderLeavesOutDoNotCount) {
  PatternBody body;
  body.hits[0] = {1000, 7501};
  body.hits[1] = {kLatestHitMs + 1};
  body.max_hit_time = kLatestHitMs + 1;
  const Settings settings;
  EXPECT_EQ(CanvasMarks(body, settings), (std::vector<uint64_t>{15000, 20000}));
  EXPECT_EQ(CanvasTemplateCopies(body, settings), 3u);
}

}  // namespace
}  // namespace tamboro
