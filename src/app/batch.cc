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

namespace tamboro {
namespace {

// What a quiet run said: its closing lines, or its errors.
class KeptConsole : public ConsoleWriter {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  void Flush() override {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

bool EndsInKtb(const std::string& arg) {
  if (arg.size() < 4) return false;
  std::string end = arg.substr(arg.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".ktb";
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (EndsInKtb(name)) name.resize(name.size() - 4);
  return name;
}

// The last error said, one a line.
std::string LastError(const std::string& errors) {
  const size_t end = errors.find_last_not_of('\n');
  if (end == std::string::npos) return "it stopped without a word";
  const size_t start = errors.rfind('\n', end);
  return errors.substr(start == std::string::npos ? 0 : start + 1,
                       end + 1 - (start == std::string::npos ? 0 : start + 1));
}

BatchResult Convert(const std::string& pattern, const std::string& log_name, const BatchEnv& env) {
  BatchResult result;
  result.pattern = pattern;
  const auto start = std::chrono::steady_clock::now();
  // The batch's own lines say how each went; its errors stay with it.
  KeptConsole console;
  KeptConsole errors;
  Screen screen = Screen::Quiet(console, errors, "");
  SystemClock clock;
  std::istringstream no_input;
  RunEnv run{screen,      no_input, clock, env.program_dir,
             RealRenderer(env.program_dir, screen, clock, no_input),
             env.program_name, env.render_options, env.output_folder, env.midi};
  run.log_name = log_name;
  std::string stopped;
  run.stop_reason = &stopped;
  const std::optional<RenderOutcome> outcome = Run({pattern}, run);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.made = outcome && outcome->delivered;
  result.output = result.made ? outcome->output : !stopped.empty() ? stopped : LastError(errors.text());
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
  return args.size() >= 2 && std::all_of(args.begin(), args.end(), EndsInKtb);
}

std::vector<BatchResult> RunBatch(const std::vector<std::string>& patterns, const BatchEnv& env) {
  std::vector<BatchResult> results(patterns.size());
  // Each pattern its own log, so no two jobs write one file; a number keeps
  // two patterns of one name apart.
  std::vector<std::string> log_names;
  for (size_t i = 0; i < patterns.size(); ++i) {
    const std::string name = BaseName(patterns[i]);
    const bool shared = std::count_if(patterns.begin(), patterns.end(), [&](const std::string& p) {
                          return BaseName(p) == name;
                        }) > 1;
    log_names.push_back("ktblog-" + name + (shared ? "-" + std::to_string(i + 1) : "") + ".txt");
  }
  std::atomic<size_t> next{0};
  std::mutex out;
  size_t done = 0;
  auto work = [&] {
    for (size_t i = next++; i < patterns.size(); i = next++) {
      // A caught signal lets the running conversions end and starts none.
      if (PendingInterrupt() != 0) return;
      try {
        results[i] = Convert(patterns[i], log_names[i], env);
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
  std::ofstream log(env.program_dir + "ktblog.txt", std::ios::out | std::ios::trunc);
  log << table;
  if (!log) std::cerr << "tamboro: the batch summary could not be written to " << env.program_dir << "ktblog.txt\n";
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
