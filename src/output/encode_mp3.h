#pragma once
// Encodes a 16-bit WAV (its 44-byte header skipped), or the sound it holds at
// full depth, to MP3 through a BladeEnc encoder library, with the encoder's
// own progress line and messages.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "audio/sample_encoding.h"
#include "platform/output_file.h"

namespace tamboro {

class BladeEnc;
class WorkDir;

// Where the encoder's messages go (formatted printing, as the library's own
// sample front end does); a null stream shows nothing.
struct Mp3Messages {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  // Plain lines (a pipe, a file): no progress records, which only a
  // terminal shows as one line that counts up, and each message ends its line.
  bool plain = false;
};

// How the MP3 is coded: by default the system's preset (r3mix, variable
// bitrate); else a variable bitrate of LAME's quality 0 (best) to 9
// (smallest), or one constant bitrate.
struct Mp3Quality {
  std::optional<int> vbr_quality;   // 0 to 9
  std::optional<int> bitrate_kbps;  // one of MPEG-1 layer III's, 32 to 320
};

// The mix as the encoder takes it: its rate, which the MP3 keeps, and
// whether it is read at full depth (the sound itself, as floats) rather than
// as the WAV's 16-bit samples, the system's way.
struct Mp3Source {
  int rate = kDefaultSampleRate;
  bool full_depth = false;
};

// Whether MPEG-1 layer III has that bitrate (kbit/s).
bool IsMp3Bitrate(int kbps);

// Whether an MP3 can be written at that sample rate, the mix's own (MPEG-1:
// 32000, 44100, 48000 Hz; MPEG-2: 22050, 24000 Hz), and those rates as a
// text for a message.
bool IsMp3SampleRate(int rate);
std::string Mp3SampleRatesText();

struct Mp3Report {
  std::string reason;           // on failure: what failed and where, for the closing lines
  std::string warning;          // on success: what went wrong without spoiling the sound
  int64_t clipped = -1;         // samples that did not fit 16 bits; -1 when not known
};

// Reads wav_path through work_dir and writes mp3_path, whole or
// not at all (an earlier file of that name is replaced only at the end), with the
// loaded encoder layer; a null layer is one that could not be loaded, for
// the reason in load_error. Returns 0 when the MP3 file was written to the
// end, -1 on any failure (each writes one message). *report, when given,
// says why, or what else happened. on_taken: keep an existing file of that
// name, as OutputFile does. At full depth the layer must offer the float
// chunk; the clipped count is then of samples past full scale.
int EncodeMp3(BladeEnc* layer, const std::string& load_error, WorkDir& work_dir,
              const std::string& wav_path, const std::string& mp3_path, uint8_t stereo,
              const Mp3Messages& messages, Mp3Report* report = nullptr,
              const OnNameTaken& on_taken = {}, const Mp3Quality& quality = {},
              const Mp3Source& source = {});

}  // namespace tamboro
