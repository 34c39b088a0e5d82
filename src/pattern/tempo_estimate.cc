#include "pattern/tempo_estimate.h"

#include <algorithm>
#include <cmath>

#include "pattern/steering.h"

namespace tamboro {
namespace {

constexpr double kMsPerMinute = 60000.0;
// Hits closer than this are one onset (a flam, or two drums struck together),
// weighted by how many hits it holds.
constexpr uint32_t kSameOnsetMs = 10;
constexpr size_t kFewestOnsets = 4;
// Pairs are counted among this many onsets only: minutes of music settle the
// beat, and the fit afterwards uses every onset.
constexpr size_t kMostAnalysedOnsets = 4096;
// Spread of a lag: times are whole milliseconds and played by hand.
constexpr double kLagSpreadMs = 5.0;
constexpr double kCandidateStepMs = 0.1;
constexpr double kShortestBeatMs = kMsPerMinute / kFastestEstimateBpm;
constexpr double kLongestBeatMs = kMsPerMinute / kSlowestEstimateBpm;
// A beat is scored with the bar-level lags above it: 1, 2 and 4 beats,
// each counting half as much as the one before.
constexpr int kBeatMultiples[] = {1, 2, 4};
constexpr int kLongestMultiple = 4;
// Phases tried for the beat grid: those of the first onsets.
constexpr size_t kPhaseCandidates = 64;
// Onsets this close to the grid (share of a beat) take part in the fit; off
// beats, swung notes and stray hits lie farther out.
constexpr double kFitShares[] = {0.08, 0.04};
// The fit may move the beat this much (share) from the lag it came from.
constexpr double kLargestFitMove = 0.05;

struct Onset {
  double ms;
  double weight;
};

std::vector<Onset> MergeOnsets(std::vector<uint32_t> times) {
  std::sort(times.begin(), times.end());
  std::vector<Onset> onsets;
  uint32_t group_start = 0;
  for (uint32_t t : times) {
    if (!onsets.empty() && t - group_start <= kSameOnsetMs) {
      onsets.back().weight += 1.0;
    } else {
      onsets.push_back({static_cast<double>(t), 1.0});
      group_start = t;
    }
  }
  return onsets;
}

// How strongly onsets recur at each whole-millisecond lag, smoothed.
std::vector<double> LagStrength(const std::vector<Onset>& onsets, int longest_lag) {
  std::vector<double> pairs(longest_lag + 1, 0.0);
  const size_t n = std::min(onsets.size(), kMostAnalysedOnsets);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      const double lag = onsets[j].ms - onsets[i].ms;
      if (lag > longest_lag) break;
      pairs[static_cast<size_t>(lag)] += onsets[i].weight * onsets[j].weight;
    }
  }
  const int radius = static_cast<int>(std::ceil(3 * kLagSpreadMs));
  std::vector<double> kernel;
  for (int x = -radius; x <= radius; ++x) {
    kernel.push_back(std::exp(-0.5 * (x / kLagSpreadMs) * (x / kLagSpreadMs)));
  }
  std::vector<double> smooth(pairs.size(), 0.0);
  for (int lag = 0; lag <= longest_lag; ++lag) {
    if (pairs[lag] == 0.0) continue;
    for (int x = -radius; x <= radius; ++x) {
      const int at = lag + x;
      if (at >= 0 && at <= longest_lag) smooth[at] += pairs[lag] * kernel[x + radius];
    }
  }
  return smooth;
}

double At(const std::vector<double>& strength, double lag) {
  const size_t i = static_cast<size_t>(lag);
  if (i + 1 >= strength.size()) return 0.0;
  const double f = lag - static_cast<double>(i);
  return strength[i] * (1.0 - f) + strength[i + 1] * f;
}

// The beat length (ms) whose multiples recur most, or 0 when none recurs.
double StrongestBeat(const std::vector<double>& strength) {
  double best_score = 0.0;
  double best_beat = 0.0;
  const int steps = static_cast<int>(std::lround((kLongestBeatMs - kShortestBeatMs) / kCandidateStepMs));
  for (int k = 0; k <= steps; ++k) {
    const double beat = kShortestBeatMs + k * kCandidateStepMs;
    double score = 0.0;
    double share = 1.0;
    for (int multiple : kBeatMultiples) {
      score += share * At(strength, multiple * beat);
      share /= 2;
    }
    if (score > best_score) {
      best_score = score;
      best_beat = beat;
    }
  }
  return best_beat;
}

double Offset(double ms, double phase, double beat) { return std::remainder(ms - phase, beat); }

// The grid phase that most onset weight lies near.
double BestPhase(const std::vector<Onset>& onsets, double beat) {
  const double near = kFitShares[0] * beat;
  double best_phase = 0.0;
  double best_weight = -1.0;
  for (size_t c = 0; c < std::min(onsets.size(), kPhaseCandidates); ++c) {
    const double phase = onsets[c].ms;
    double weight = 0.0;
    for (const Onset& o : onsets) {
      if (std::fabs(Offset(o.ms, phase, beat)) <= near) weight += o.weight;
    }
    if (weight > best_weight) {
      best_weight = weight;
      best_phase = phase;
    }
  }
  return best_phase;
}

// Least squares of the onsets near the grid against their beat numbers; the
// beat length unchanged when too few lie near it.
double FitBeat(const std::vector<Onset>& onsets, double beat) {
  const double start_beat = beat;
  double phase = BestPhase(onsets, beat);
  for (double share : kFitShares) {
    double sn = 0, st = 0, snn = 0, snt = 0, count = 0;
    for (const Onset& o : onsets) {
      if (std::fabs(Offset(o.ms, phase, beat)) > share * beat) continue;
      const double number = std::round((o.ms - phase) / beat);
      sn += number;
      st += o.ms;
      snn += number * number;
      snt += number * o.ms;
      count += 1;
    }
    const double spread = count * snn - sn * sn;
    if (count < 2 || spread <= 0) return beat;
    const double fitted = (count * snt - sn * st) / spread;
    if (std::fabs(fitted - start_beat) > kLargestFitMove * start_beat) return beat;
    phase = (st - fitted * sn) / count;
    beat = fitted;
  }
  return beat;
}

}  // namespace

std::vector<uint32_t> PatternOnsets(const PatternHeader& header, const PatternBody& body) {
  std::vector<uint32_t> onsets;
  const int drums = std::clamp(header.drum_count, 0, kMaxDrums);
  for (int drum = 1; drum <= drums; ++drum) {
    if (SteersSecondaries(header, body, drum)) continue;
    const std::vector<uint32_t>& hits = HitsOf(body, drum);
    onsets.insert(onsets.end(), hits.begin(), hits.end());
  }
  return onsets;
}

std::optional<double> EstimateTempo(std::vector<uint32_t> onsets_ms) {
  const std::vector<Onset> onsets = MergeOnsets(std::move(onsets_ms));
  if (onsets.size() < kFewestOnsets) return std::nullopt;
  const int longest_lag =
      static_cast<int>(std::ceil(kLongestMultiple * kLongestBeatMs + 3 * kLagSpreadMs)) + 1;
  const double beat = StrongestBeat(LagStrength(onsets, longest_lag));
  if (beat <= 0.0) return std::nullopt;
  double bpm = kMsPerMinute / FitBeat(onsets, beat);
  while (bpm > kFastestEstimateBpm) bpm /= 2;
  while (bpm < kSlowestEstimateBpm) bpm *= 2;
  return bpm;
}

}  // namespace tamboro
