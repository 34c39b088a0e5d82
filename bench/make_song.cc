// Writes a benchmark song: the samples under <program-folder>/Samples/ and
// the pattern that plays them.
//
//   make_song <program-folder> <pattern-path> [--seconds N] [--double] [--density X]
//             [--sample DRUM=NAME]
//
// --sample gives drum DRUM (1 to 10) the sample NAME, as the pattern names
// it (relative to the program folder, '\\' between folders), instead of its
// synthesised one; it may be given for several drums.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "song.h"

int main(int argc, char** argv) {
  using tamboro::bench::SongOptions;
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: make_song <program-folder> <pattern-path> [--seconds N] [--double] [--density X] "
                 "[--sample DRUM=NAME]\n");
    return 2;
  }
  SongOptions options;
  std::vector<std::pair<int, std::string>> samples;  // drum, name
  for (int i = 3; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--sample") && i + 1 < argc) {
      const std::string given = argv[++i];
      const size_t eq = given.find('=');
      const int drum = eq == std::string::npos ? 0 : std::atoi(given.substr(0, eq).c_str());
      if (drum < 1 || drum > 10 || eq + 1 >= given.size()) {
        std::fprintf(stderr, "make_song: --sample takes DRUM=NAME, DRUM 1 to 10\n");
        return 2;
      }
      samples.emplace_back(drum, given.substr(eq + 1));
    } else if (!std::strcmp(argv[i], "--double")) {
      options.double_hits = true;
    } else if (!std::strcmp(argv[i], "--density") && i + 1 < argc) {
      options.density = std::atof(argv[++i]);
    } else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
      options.seconds = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "make_song: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (options.seconds <= 0 || options.seconds > 6 * 60 * 60) {
    std::fprintf(stderr, "make_song: --seconds takes 1 to 21600\n");
    return 2;
  }
  // Past a strike per millisecond the roll is no longer a pattern.
  constexpr double kMaxDensity = 100;
  if (!(options.density >= 1 && options.density <= kMaxDensity)) {
    std::fprintf(stderr, "make_song: --density takes 1 to 100\n");
    return 2;
  }
  std::string error;
  if (!tamboro::bench::WriteSongSamples(argv[1], &error)) {
    std::fprintf(stderr, "make_song: %s\n", error.c_str());
    return 1;
  }
  try {
    tamboro::testing::KtbBuilder pattern = tamboro::bench::SongPattern(options);
    for (const auto& [drum, name] : samples) pattern.Sample(2 * (drum - 1), name);  // the drum's own slot
    pattern.WriteTo(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_song: %s\n", e.what());
    return 1;
  }
  std::printf("%zu hits, %d s\n", tamboro::bench::SongHitCount(options), options.seconds);
  return 0;
}
