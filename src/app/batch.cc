#include "app/batch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/real_renderer.h"
#include "console/console_writer.h"
#include "console/screen.h"
#include "platform/clock.h"
#include "platform/interrupt.h"
#include "render/output_claims.h"
#include "render/output_names.h"

namespace tamboro {
namespace {

// What a quiet run said: its errors and closing lines.
class KeptConsole : public ConsoleWriter {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  void Flush() override {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The line after the failed output's name, or the last thing said.
std::string ReasonIn(const std::string& said) {
  const std::string failed = "\nFailed to create\n";
  const size_t at = said.find(failed);
  if (at != std::string::npos) {
    const size_t name_end = said.find('\n', at + failed.size());
    if (name_end != std::string::npos) {
      const size_t end = said.find('\n', name_end + 1);
      return said.substr(name_end + 1, end == std::string::npos ? std::string::npos : end - name_end - 1);
    }
  }
  size_t end = said.find_last_not_of("\n ");
  if (end == std::string::npos) return "it stopped without a word";
  const size_t start = said.rfind('\n', end);
  return said.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

BatchResult Convert(const std::string& pattern, const std::string& log_name, const BatchEnv& env,
                    OutputClaims& claims) {
  BatchResult result;
  result.pattern = pattern;
  const auto start = std::chrono::steady_clock::now();
  KeptConsole console;
  Screen screen = Screen::Quiet(console);
  SystemClock clock;
  std::istringstream no_input;
  RunEnv run{screen,      no_input, clock, env.program_dir,
             RealRenderer(env.program_dir, screen, clock, no_input, /*quiet=*/true),
             env.program_name, env.render_options, env.output_folder, env.midi};
  run.log_name = log_name;
  run.render_options.claims = &claims;  // no two patterns' outputs take one name
  std::string stopped;
  run.stop_reason = &stopped;
  const std::optional<RenderOutcome> outcome = Run({pattern}, run);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.made = outcome && outcome->delivered;
  result.output = result.made ? outcome->output : !stopped.empty() ? stopped : ReasonIn(console.text());
  result.warnings = outcome ? outcome->warnings.size() : 0;
  return result;
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", s);
  return text;
}

}  // namespace

bool IsBatch(const std::vector<std::string>& args) {
  return args.size() >= 2 && std::all_of(args.begin(), args.end(), IsPatternName);
}

std::vector<BatchResult> RunBatch(const std::vector<std::string>& patterns, const BatchEnv& env) {
  std::vector<BatchResult> results(patterns.size());
  // Each pattern its own log, so no two jobs write one file.
  const std::vector<std::string> log_names = BatchLogNames(patterns);
  // The names the jobs give their outputs, shared while they run at once.
  OutputClaims claims;
  std::atomic<size_t> next{0};
  std::mutex out;
  size_t done = 0;
  auto work = [&] {
    for (size_t i = next++; i < patterns.size(); i = next++) {
      // A caught signal lets the running conversions end and starts none.
      if (PendingInterrupt() != 0) return;
      try {
        results[i] = Convert(patterns[i], log_names[i], env, claims);
      } catch (const Interrupted&) {
        return;
      }
      std::lock_guard<std::mutex> lock(out);
      ++done;
      const BatchResult& r = results[i];
      std::cout << "[" << done << "/" << patterns.size() << "] " << r.pattern << ": "
                << (r.made ? "created " : "failed: ") << r.output
                << (r.warnings ? " (" + std::to_string(r.warnings) + " warning(s))" : std::string())
                << " in " << Seconds(r.seconds) << " s\n"
                << std::flush;
    }
  };
  const int jobs = std::clamp(env.jobs, 1, static_cast<int>(patterns.size()));
  std::vector<std::thread> threads;
  for (int j = 1; j < jobs; ++j) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  ThrowIfInterrupted();

  const std::string table = BatchTable(results);
  std::cout << "\n" << table << std::flush;
  std::ofstream log(env.program_dir + kLogName, std::ios::out | std::ios::trunc);
  log << table;
  if (!log) std::cerr << "tamboro: the batch summary could not be written to " << env.program_dir << kLogName << "\n";
  return results;
}

std::string BatchTable(const std::vector<BatchResult>& results) {
  size_t width = 7;  // "pattern"
  for (const BatchResult& r : results) width = std::max(width, r.pattern.size());
  auto pad = [](const std::string& s, size_t n) { return s + std::string(n > s.size() ? n - s.size() : 0, ' '); };
  std::string table = pad("pattern", width) + "  warnings  seconds  output, or why there is none\n";
  size_t made = 0;
  for (const BatchResult& r : results) {
    made += r.made;
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "  %8zu  %7.1f  ", r.warnings, r.seconds);
    table += pad(r.pattern, width) + numbers + (r.made ? r.output : "FAILED: " + r.output) + "\n";
  }
  table += std::to_string(made) + " of " + std::to_string(results.size()) + " patterns converted\n";
  return table;
}

}  // namespace tamboro
