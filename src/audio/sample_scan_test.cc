/*
 * Checks CountNonFinite and AllZero on one mixed list. Zeros of either sign count as silent, the
 * smallest denormal does not, and NaN and the infinities of either sign count as non-finite.
 */
#include "audio/sample_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tamboro {
namespace {

TEST(SampleScanTest, FindsWhatIsNoNumberAndWhatIsSilent) {
  using limits = std::numeric_limits<float>;
  const std::vector<float> mixed = {0.0f, -0.0f, 1.0f, limits::max(), limits::denorm_min(), NAN, INFINITY, -INFINITY,
                                    -limits::max(), 0.5f, -NAN};
  // NaN, -NaN and both infinities make four; the first five values hold none.
  EXPECT_EQ(CountNonFinite(mixed.data(), mixed.size()), 4);
  EXPECT_EQ(CountNonFinite(mixed.data(), 5), 0);
  EXPECT_TRUE(AllZero(mixed.data(), 2));
  EXPECT_FALSE(AllZero(mixed.data(), 3));
  EXPECT_FALSE(AllZero(&mixed[4], 1));  // the smallest sound is a sound
  EXPECT_TRUE(AllZero(mixed.data(), 0));
  std::vector<float> long_silence(10001, -0.0f);
  EXPECT_TRUE(AllZero(long_silence.data(), long_silence.size()));
  long_silence.back() = 1e-30f;
  EXPECT_FALSE(AllZero(long_silence.data(), long_silence.size()));
}

}  // namespace
}  // namespace tamboro
