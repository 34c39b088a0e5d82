#include "support/ffmpeg_meter.h"

#include <cmath>
#include <map>
#include <sstream>

#include "support/missing_tool.h"
#include "support/run_program.h"
#include "support/test_folder.h"

namespace tamboro::testing {
namespace {

// The filter's metadata as written for each frame: "lavfi.r128.I=-14.942";
// the last frame holds the whole file's values.
std::map<std::string, double> LastValues(const std::string& report) {
  std::map<std::string, double> values;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (!line.starts_with("lavfi.r128.") || equals == std::string::npos) continue;
    try {
      values[line.substr(11, equals - 11)] = std::stod(line.substr(equals + 1));
    } catch (const std::exception&) {
      // "inf" and the like: not a value these tests read.
    }
  }
  return values;
}

}  // namespace

bool MeterWithFfmpeg(const std::string& path, FfmpegLoudness* loudness, std::string* error) {
  *error = MissingTool("ffmpeg", "ffmpeg");
  if (!error->empty()) return false;
  TestFolder dir;
  const std::string report = dir.path() + "r128.txt";
  // The peaks come as linear values with three decimals: 0.01 dB near 0 dBFS.
  const std::string filter = "ebur128=peak=true+sample:metadata=1,ametadata=print:file=" + report;
  if (!RunProgram({FindOnPath("ffmpeg"), "-nostdin", "-hide_banner", "-nostats", "-i", path, "-af", filter, "-f",
                   "null", "-"},
                  error)) {
    return false;
  }
  const std::map<std::string, double> values = LastValues(dir.Read("r128.txt"));
  for (const char* key : {"I", "LRA", "true_peak", "sample_peak"}) {
    if (!values.contains(key)) {
      *error = "ffmpeg's ebur128 filter gave no " + std::string(key) + " for " + path;
      return false;
    }
  }
  loudness->integrated_lufs = values.at("I");
  loudness->range_lu = values.at("LRA");
  loudness->true_peak_dbtp = 20 * std::log10(values.at("true_peak"));
  loudness->sample_peak_dbfs = 20 * std::log10(values.at("sample_peak"));
  return true;
}

}  // namespace tamboro::testing
