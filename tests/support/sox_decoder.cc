/*
 * Decodes sound files by running the sox program into a WAV in a scratch TestFolder, then reading
 * that WAV back with libsndfile, either as 16-bit integers or as 32-bit floats. Each decoder first
 * asks MissingTool, so a missing sox returns its package-naming reason before anything runs.
 */
#include "support/sox_decoder.h"

#include "support/missing_tool.h"
#include "support/run_program.h"
#include "support/test_folder.h"

namespace tamboro::testing {

bool DecodeWithSox(const std::string& path, Pcm16* sound, std::string* error) {
  *error = MissingTool("sox", "sox");
  if (!error->empty()) return false;
  const std::string sox = FindOnPath("sox");
  TestFolder dir;
  const std::string wav = dir.path() + "decoded.wav";
  // -D: no dither, so the samples are the file's own.
  if (!RunProgram({sox, "-D", path, "-b", "16", "-e", "signed-integer", wav}, error)) {
    *error += " (FLAC and Ogg Vorbis need the Debian package libsox-fmt-base)";
    return false;
  }
  *sound = ReadPcm16(wav);
  // ReadPcm16 reports an unreadable file with channels 0.
  if (sound->channels == 0) {
    *error = "the WAV sox made of \"" + path + "\" cannot be read";
    return false;
  }
  return true;
}

bool DecodeFloatsWithSox(const std::string& path, FloatSound* sound, std::string* error) {
  *error = MissingTool("sox", "sox");
  if (!error->empty()) return false;
  const std::string sox = FindOnPath("sox");
  TestFolder dir;
  const std::string wav = dir.path() + "decoded.wav";
  // 32-bit float output holds 16-bit and 24-bit sources without rounding, at full scale 1.0.
  if (!RunProgram({sox, "-D", path, "-b", "32", "-e", "floating-point", wav}, error)) {
    *error += " (FLAC and Ogg Vorbis need the Debian package libsox-fmt-base)";
    return false;
  }
  // libsndfile reads the float WAV sox made, samples as they are.
  SF_INFO info{};
  SNDFILE* file = OpenSoundFile(wav, SFM_READ, &info);
  if (file == nullptr) {
    *error = "the WAV sox made of \"" + path + "\" cannot be read";
    return false;
  }
  sound->rate = info.samplerate;
  sound->channels = info.channels;
  sound->samples.assign(static_cast<size_t>(info.frames * info.channels), 0.0f);
  const sf_count_t got = sf_readf_float(file, sound->samples.data(), info.frames);
  sf_close(file);
  // A short read is an error here, unlike ReadPcm16, which shrinks its result without one.
  if (got != info.frames) {
    *error = "the WAV sox made of \"" + path + "\" ends early";
    return false;
  }
  return true;
}

}  // namespace tamboro::testing
