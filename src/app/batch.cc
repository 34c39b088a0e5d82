/*
 * Converts many patterns at once by calling Run for each on worker threads. The calling thread and
 * the extra threads take the next index from an atomic counter and convert that pattern quietly,
 * each with its own log, a shared OutputClaims and a list of the outputs that job placed. Results
 * are stored by index and printed under one mutex as each finishes. After every thread has joined,
 * the table goes to standard output and to the log in the home folder. A caught signal starts no
 * new conversion, reports what an interrupted one had placed, and is rethrown after the join.
 */
#include "app/batch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/real_renderer.h"
#include "console/console_writer.h"
#include "console/screen.h"
#include "platform/clock.h"
#include "platform/interrupt.h"
#include "platform/log_file.h"
#include "render/output_claims.h"
#include "render/output_names.h"

namespace tamboro {
namespace {

// A quiet run's console: its errors and closing lines, which nobody reads
// back; the result carries the reason.
class DiscardedConsole : public ConsoleWriter {
 public:
  // Drops everything written.
  void Write(std::string_view) override {}
  void Flush() override {}
};

// Builds a quiet environment for one pattern, with an empty input stream and a clock of its own,
// and times the whole Run.
BatchResult Convert(const std::string& pattern, const std::string& log_name, const Request& request,
                    OutputClaims& claims, std::vector<std::string>& placed) {
  BatchResult result;
  result.pattern = pattern;
  const auto start = std::chrono::steady_clock::now();
  DiscardedConsole console;
  Screen screen = Screen::Quiet(console, console, "");
  SystemClock clock;
  std::istringstream no_input;
  RunEnv env{screen, no_input, clock, RealRenderer(request.home_dir, screen, clock, no_input),
             log_name};
  env.claims = &claims;  // no two patterns' outputs take one name
  env.log_of_its_own = true;  // nor two batches at once one log
  env.placed = &placed;
  const RunResult run = Run(request, {pattern}, env);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.made = run.made;
  // Holds the output when made and the reason otherwise.
  result.output = run.made ? run.outcome->output : run.reason;
  // Warnings are counted whenever an outcome exists, even when nothing was made.
  result.warnings = run.outcome ? run.outcome->warnings.size() : 0;
  return result;
}

// One decimal, e.g. 2.345 becomes "2.3".
std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", s);
  return text;
}

}  // namespace

std::vector<BatchResult> RunBatch(const Request& request, int jobs_wanted) {
  const std::vector<std::string>& patterns = request.patterns;
  std::vector<BatchResult> results(patterns.size());
  // Each pattern its own log, so no two jobs write one file.
  const std::vector<std::string> log_names = BatchLogNames(patterns);
  // The names the jobs give their outputs, shared while they run at once.
  OutputClaims claims;
  // Each next++ hands one index to exactly one worker. An index past the end ends that worker.
  std::atomic<size_t> next{0};
  std::mutex out;
  // Guarded by out, like every write to std::cout here.
  size_t done = 0;
  auto work = [&] {
    for (size_t i = next++; i < patterns.size(); i = next++) {
      // A caught signal lets the running conversions end and starts none.
      if (PendingInterrupt() != 0) return;
      std::vector<std::string> placed;
      try {
        results[i] = Convert(patterns[i], log_names[i], request, claims, placed);
      } catch (const Interrupted&) {
        // What it had put in place replaced what had those names: said.
        if (!placed.empty()) {
          std::string made;
          for (const std::string& path : placed) made += (made.empty() ? "" : ", ") + path;
          std::lock_guard<std::mutex> lock(out);
          std::cout << patterns[i] << ": interrupted; made before it: " << made << "\n" << std::flush;
        }
        return;
      }
      // Holding the lock keeps each line whole, and done counts finishes, so "[k/n]" follows
      // finishing order, not pattern order.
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
  // The calling thread is one of the jobs, so one thread fewer is started: 4 wanted with 3
  // patterns gives 3 jobs, 2 threads plus the caller.
  const int jobs = std::clamp(jobs_wanted, 1, static_cast<int>(patterns.size()));
  std::vector<std::thread> threads;
  for (int j = 1; j < jobs; ++j) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  // Comes after every join, so an interrupted batch prints no table and writes no summary.
  ThrowIfInterrupted();

  const std::string table = BatchTable(results);
  std::cout << "\n" << table << std::flush;
  std::string error;
  std::optional<LogFile> log = LogFile::Create(request.home_dir + kLogName, &error);
  if (log) log->stream() << table;
  // A log that opened but was not written whole is reported too, with its own failure text.
  if (log && !log->complete()) error = log->failure();
  if (!log || !log->complete()) std::cerr << "tamboro: the batch summary could not be written: " << error << "\n";
  return results;
}

// The first column is as wide as the longest pattern, at least 7 (the length of "pattern").
// Warnings are right-aligned in 8 columns and seconds in 7 with one decimal.
std::string BatchTable(const std::vector<BatchResult>& results) {
  size_t width = 7;  // "pattern"
  for (const BatchResult& r : results) width = std::max(width, r.pattern.size());
  auto pad = [](const std::string& s, size_t n) { return s + std::string(n > s.size() ? n - s.size() : 0, ' '); };
  std::string table = pad("pattern", width) + "  warnings  seconds  output, or why there is none\n";
  size_t made = 0;
  for (const BatchResult& r : results) {
    // Adds 1 for each converted pattern.
    made += r.made;
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "  %8zu  %7.1f  ", r.warnings, r.seconds);
    table += pad(r.pattern, width) + numbers + (r.made ? r.output : "FAILED: " + r.output) + "\n";
  }
  table += std::to_string(made) + " of " + std::to_string(results.size()) + " patterns converted\n";
  return table;
}

}  // namespace tamboro
