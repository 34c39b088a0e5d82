/*
 * Table-driven tests of the level arithmetic: GainForLoudness's ceiling cap and shortfall,
 * LevelGainDb's choice of rule from one measure (silence included), and LoudnessText's three
 * wordings. SCOPED_TRACE labels each row so that a failure names its case.
 */
#include "render/mix_level.h"

#include <gtest/gtest.h>

#include "render/loudness_text.h"
#include "render/render_pattern.h"

namespace tamboro {
namespace {

// The gain to a target: all of it while the true peak stays under the
// ceiling, else what the ceiling leaves, and the shortfall said.
TEST(MixLevelTest, TheCeilingHoldsTheGainAndTheShortfallIsSaid) {
  // Each row gives the measured integrated loudness and true peak, the target and the ceiling,
  // then the expected gain and shortfall. For example, -10 LUFS peaking at +2 toward -12 wants -2
  // dB, but the headroom is -3, which leaves -13 LUFS: 1 LU short.
  const struct {
    const char* what;
    double lufs, peak, target, ceiling;
    double gain;
    std::optional<double> short_lu;
  } cases[] = {
      {"quiet mix raised", -24, -12, -14, -1, 10, std::nullopt},
      {"loud mix lowered", -8, 0.5, -14, -1, -6, std::nullopt},
      {"peak lands on the ceiling exactly", -20, -7, -14, -1, 6, std::nullopt},
      {"a mix peaking at 0 dBFS, held at -1 dBTP", -16.6, 0.8, -10, -1, -1.8, 8.4},
      {"lowered, yet held lower still", -10, 2, -12, -1, -3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Loudness measured;
    measured.integrated_lufs = c.lufs;
    measured.true_peak_dbtp = c.peak;
    const LoudnessGain gain = GainForLoudness(measured, c.target, c.ceiling);
    // Compared within 1e-9 because values such as -1.8 and 8.4 are not exact in binary.
    EXPECT_NEAR(gain.gain_db, c.gain, 1e-9);
    ASSERT_EQ(gain.short_lu.has_value(), c.short_lu.has_value());
    if (c.short_lu) {
      EXPECT_NEAR(*gain.short_lu, *c.short_lu, 1e-9);
    }
  }
}

// Which rule a render's options choose, from one measure; silence gives
// nothing to bring anywhere.
TEST(MixLevelTest, TheOptionsChooseTheirRuleFromOneMeasure) {
  Loudness measured;
  measured.integrated_lufs = -20;
  measured.true_peak_dbtp = -3;
  measured.sample_peak_dbfs = -4;
  // A default Loudness leaves its measures unset, which stands for silence.
  Loudness silent;
  const auto options = [](std::optional<double> lufs, bool normalize, std::optional<double> gain) {
    RenderOptions o;
    o.loudness_lufs = lufs;
    o.normalize = normalize;
    o.gain_db = gain;
    return o;
  };
  // In the --loudness row, -14 - (-20) asks for +6 dB, but a -1 ceiling over a -3 true peak allows
  // only 2. --gain needs no measure, so its row holds even for silence.
  const struct {
    const char* what;
    RenderOptions options;
    // A reference, so the rows share the two measures above.
    const Loudness& measure;
    std::optional<double> gain;
  } cases[] = {
      {"none asked", options(std::nullopt, false, std::nullopt), measured, std::nullopt},
      {"--gain as given", options(std::nullopt, false, -6), silent, -6},
      {"--normalize from the sample peak", options(std::nullopt, true, std::nullopt), measured, 3},
      {"--loudness under its ceiling", options(-14, false, std::nullopt), measured, 2},
      {"--normalize of silence", options(std::nullopt, true, std::nullopt), silent, std::nullopt},
      {"--loudness of silence", options(-14, false, std::nullopt), silent, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<double> gain = LevelGainDb(c.options, c.measure);
    ASSERT_EQ(gain.has_value(), c.gain.has_value());
    if (c.gain) {
      EXPECT_NEAR(*gain, *c.gain, 1e-9);
    }
  }
}

// One decimal, a peak always signed, and no minus infinity for silence.
TEST(MixLevelTest, LoudnessIsSaidPlainly) {
  Loudness loud;
  // Each value has a second decimal so that the one-decimal rounding shows.
  loud.integrated_lufs = -16.62;
  loud.range_lu = 3.14;
  loud.true_peak_dbtp = 0.81;
  EXPECT_EQ(LoudnessText(loud), "-16.6 LUFS integrated, range 3.1 LU, true peak +0.8 dBTP");
  // -1.04 rounds to -1.0 and keeps its minus sign.
  loud.true_peak_dbtp = -1.04;
  EXPECT_EQ(LoudnessText(loud), "-16.6 LUFS integrated, range 3.1 LU, true peak -1.0 dBTP");

  Loudness faint;
  faint.true_peak_dbtp = -75.5;
  EXPECT_EQ(LoudnessText(faint), "not measurable (too quiet or too short), true peak -75.5 dBTP");
  EXPECT_EQ(LoudnessText(Loudness{}), "none: the mix is silent");
}

}  // namespace
}  // namespace tamboro
