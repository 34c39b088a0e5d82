#include "audio/mix.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/lazy_sum.h"

namespace tamboro {

bool CheckBlockSize(int64_t frames, int channels, std::string* error) {
  if (frames >= 0 && channels > 0 && frames <= kMaxBlockSamples / channels) return true;
  char text[160];
  std::snprintf(text, sizeof text,
                "%lld frames of %d channels are more than the %lld samples held in memory at once",
                static_cast<long long>(frames), channels, static_cast<long long>(kMaxBlockSamples));
  *error = text;
  return false;
}

bool Materialise(const Clip& clip, Clip* out, std::string* error) {
  if (clip.PlainBlock()) {
    *out = clip;
    return true;
  }
  if (!CheckBlockSize(clip.frames(), clip.channels(), error)) return false;
  std::vector<float> samples(static_cast<size_t>(clip.frames() * clip.channels()));
  clip.Render(0, clip.frames(), samples.data());
  *out = Clip::FromBlock(std::make_shared<SampleBlock>(clip.channels(), std::move(samples)),
                         clip.rate());
  return true;
}

namespace {

// Walks one input's pieces over the mix's head.
struct Track {
  const MixInput* input;
  std::vector<Piece> pieces;
  size_t index = 0;
  int64_t piece_start = 0;

  int64_t end() const { return piece_start + pieces[index].length; }
  bool done() const { return index >= pieces.size(); }
};

// The head as the inputs' own pieces when no two of them sound at once
// (true), or nothing (false).
bool PiecesAlone(std::vector<Track>& tracks, int64_t head, Clip* result) {
  std::vector<Piece> alone;
  int64_t pos = 0;
  while (pos < head) {
    int64_t seg_end = head;
    const Track* one = nullptr;
    for (const Track& t : tracks) {
      if (t.done()) continue;
      seg_end = std::min(seg_end, t.end());
      if (!t.pieces[t.index].silent()) {
        if (one) return false;
        one = &t;
      }
    }
    if (one) {
      Piece p = SubPiece(one->pieces[one->index], pos - one->piece_start, seg_end - pos);
      p.gain[0] *= one->input->factor;
      p.gain[1] *= one->input->factor;
      alone.push_back(std::move(p));
    } else {
      Piece silence;
      silence.length = seg_end - pos;
      alone.push_back(std::move(silence));
    }
    for (Track& t : tracks) {
      if (!t.done() && t.end() == seg_end) {
        t.piece_start = seg_end;
        ++t.index;
      }
    }
    pos = seg_end;
  }
  result->Append(Clip::FromPieces(result->rate(), result->channels(), alone));
  return true;
}

}  // namespace

bool Mix(const std::vector<MixInput>& inputs, Clip* out, std::string* error) {
  if (inputs.empty()) {
    *error = "nothing to mix";
    return false;
  }
  const int rate = inputs[0].clip.rate();
  const int channels = inputs[0].clip.channels();
  int64_t total = 0;
  std::vector<const MixInput*> audible;
  for (const MixInput& in : inputs) {
    total = std::max(total, in.clip.frames());
    if (in.factor != 0 && in.clip.frames() > 0) audible.push_back(&in);
  }
  std::stable_sort(audible.begin(), audible.end(), [](const MixInput* a, const MixInput* b) {
    return a->clip.frames() > b->clip.frames();
  });

  Clip result(rate, channels);
  // Head: where two inputs or more may sound at once.
  const int64_t head = audible.size() >= 2 ? audible[1]->clip.frames() : 0;
  if (head > 0) {
    std::vector<MixInput> cut;
    size_t pieces = 0;
    for (const MixInput* in : audible) {
      cut.push_back({in->clip.Slice(0, head), in->factor});
      pieces += cut.back().clip.piece_count();
    }
    Piece sum;
    // A mixdown reads each of its inputs: only inputs that are themselves,
    // on average, past the bound (mixes of mixes of themselves) make it
    // worth holding. A long mix is never held for the count of its inputs.
    int64_t budget = kMaxReadCost;
    if (pieces <= kMaxSumParts) {
      // Few pieces (a hit over a track): the sum keeps copies of them,
      // cheaper than clips, and none when no two sound at once.
      std::vector<Track> tracks;
      for (const MixInput& in : cut) tracks.push_back(Track{&in, in.clip.Pieces()});
      if (!PiecesAlone(tracks, head, &result)) {
        std::vector<SumPart> parts;
        for (const Track& t : tracks) {
          int64_t at = 0;
          for (const Piece& p : t.pieces) {
            if (!p.silent()) {
              SumPart part{at, p};
              part.piece.gain[0] *= t.input->factor;
              part.piece.gain[1] *= t.input->factor;
              parts.push_back(std::move(part));
            }
            at += p.length;
          }
        }
        sum = MakePieceSum(std::move(parts), channels, head);
      }
    } else {
      budget = kMaxReadCost * static_cast<int64_t>(cut.size());
      sum.sound = MakeClipSum(std::move(cut), channels, head);
      sum.length = head;
    }
    if (sum.sound) {
      Clip summed(rate, channels);
      summed.AppendPiece(sum);
      if (!sum.sound->ReadCostWithin(sum.offset, sum.offset + head, budget) &&
          !Materialise(summed, &summed, error)) {
        return false;
      }
      result.Append(summed);
    }
  }
  // Tail: only the longest input sounds; its pieces are taken as they are.
  if (!audible.empty() && audible[0]->clip.frames() > head) {
    const MixInput& longest = *audible[0];
    result.Append(longest.clip.Slice(head, longest.clip.frames() - head).Scaled(longest.factor));
  }
  if (result.frames() < total) result.Append(Clip::Silence(rate, channels, total - result.frames()));
  *out = std::move(result);
  return true;
}

}  // namespace tamboro
