/*
 * Builds an SVG timeline of a pattern as one string, then writes it to a file. WritePlot maps
 * milliseconds to x through a span that covers the last hit. It draws the tempo's bar lines first,
 * so everything drawn later paints over them. Then comes one lane per drum: a steering drum gets
 * only thin bars for its hits, and any other drum gets its shaded secondary windows and a mark per
 * played hit. The time axis and tempo caption follow, and the file is created, written and
 * committed in that order, stopping at the first failure.
 */
#include "app/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "pattern/pattern.h"
#include "pattern/sample_title.h"
#include "pattern/steering.h"
#include "pattern/tempo_estimate.h"
#include "platform/output_file.h"
#include "render/played_hits.h"
#include "render/secondary_window.h"

namespace tamboro {
namespace {

// The left column kept for lane labels; every plotted x starts to the right of it.
constexpr double kLabelWidth = 170;
constexpr double kPlotWidth = 1000;
// With kTop and kAxisHeight this sets the picture's height: 8 drums give 24 + 8 * 28 + 30 = 278.
constexpr double kLaneHeight = 28;
constexpr double kTop = 24;
constexpr double kAxisHeight = 30;
constexpr int kBeatsPerBar = 4;

// Swaps the four XML-special characters for entities and drops bytes below 0x20; bytes from 0x80
// up pass through unchanged, so multi-byte UTF-8 titles survive.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters have no place in XML text.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
  return out;
}

// Always two decimals, e.g. 1170 gives "1170.00"; callers trim the tail with substr when they want
// fewer.
std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

}  // namespace

bool WritePlot(const PatternHeader& header, const PatternBody& body, const std::string& path,
               std::string* error, const OnNameTaken& on_taken) {
  // Clamped so that a negative or oversized drum count in the header cannot produce lanes beyond
  // kMaxDrums.
  const int drums = std::clamp(header.drum_count, 0, kMaxDrums);
  // At least a second, and a little room after the last hit.
  const double span_ms = std::max(1000.0, body.max_hit_time * 1.02 + 100);
  // Linear time-to-x map: with a 5000 ms last hit the span is 5000 * 1.02 + 100 = 5200, and a hit
  // at 2600 ms lands at 170 + 1000 * 2600 / 5200 = 670.
  const auto x = [&](double ms) { return kLabelWidth + kPlotWidth * ms / span_ms; };
  const double height = kTop + drums * kLaneHeight + kAxisHeight;
  const double width = kLabelWidth + kPlotWidth + 20;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    Num(width) + "\" height=\"" + Num(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n" +
                    "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";

  // Bar lines at the estimated tempo, behind everything.
  const std::optional<double> bpm = EstimateTempo(PatternOnsets(header, body));
  if (bpm) {
    // One bar is four beats: at 120 BPM, 60000 / 120 * 4 = 2000 ms. The loop starts at 0, so the
    // first line sits on the label edge.
    const double bar_ms = 60000.0 / *bpm * kBeatsPerBar;
    for (double t = 0; t <= span_ms; t += bar_ms) {
      svg += "<line class=\"bar\" x1=\"" + Num(x(t)) + "\" y1=\"" + Num(kTop) + "\" x2=\"" + Num(x(t)) + "\" y2=\"" +
             Num(kTop + drums * kLaneHeight) + "\" stroke=\"#ddd\"/>\n";
    }
  }
  for (int drum = 1; drum <= drums; ++drum) {
    const double top = kTop + (drum - 1) * kLaneHeight;
    const double middle = top + kLaneHeight / 2;
    // The label uses the slot SampleSlot gives for this drum under the header's layout; if nothing
    // is present there, the lane shows only "Drum N".
    const int slot = SampleSlot(header.new_layout, drum, false);
    const std::string label = "Drum " + std::to_string(drum) +
                              (body.sample_present[slot] ? ": " + SampleTitle(body.samples[slot]) : std::string());
    svg += "<text x=\"4\" y=\"" + Num(middle + 4) + "\">" + Escaped(label) + "</text>\n";
    svg += "<line x1=\"" + Num(kLabelWidth) + "\" y1=\"" + Num(top + kLaneHeight) + "\" x2=\"" +
           Num(kLabelWidth + kPlotWidth) + "\" y2=\"" + Num(top + kLaneHeight) + "\" stroke=\"#eee\"/>\n";
    // Each mark carries its time and drum as data attributes, so it can be found in the SVG
    // without converting x back to time.
    const auto at = [&](uint32_t ms) {
      return "data-ms=\"" + std::to_string(ms) + "\" data-drum=\"" + std::to_string(drum) + "\"";
    };
    // A steering drum's lane shows only its bars; the continue skips the windows and played hits
    // for it.
    if (SteersSecondaries(header, body, drum)) {
      // Its hits are not heard: they open and close the windows of its half.
      for (uint32_t hit : HitsOf(body, drum)) {
        svg += "<rect class=\"steer\" " + at(hit) + " x=\"" + Num(x(hit) - 1) + "\" y=\"" + Num(top + 4) +
               "\" width=\"2\" height=\"" + Num(kLaneHeight - 8) + "\" fill=\"#c77d00\"/>\n";
      }
      continue;
    }
    // The width is clipped to the plotted span and never negative: a window from 4800 to 6000 ms
    // in a 5200 ms span is drawn only up to x(5200).
    for (const WindowSpan& w : SecondaryWindowsFor(header, body, drum)) {
      svg += "<rect class=\"window\" data-from-ms=\"" + std::to_string(w.from_ms) + "\" data-to-ms=\"" +
             std::to_string(w.to_ms) + "\" x=\"" + Num(x(w.from_ms)) + "\" y=\"" + Num(top + 2) + "\" width=\"" +
             Num(std::max(0.0, x(std::min<double>(w.to_ms, span_ms)) - x(w.from_ms))) + "\" height=\"" +
             Num(kLaneHeight - 4) + "\" fill=\"#fde9c8\"/>\n";
    }
    for (const PlayedHit& hit : PlayedHits(header, body, drum)) {
      if (hit.secondary) {
        svg += "<rect class=\"secondary\" " + at(hit.ms) + " x=\"" + Num(x(hit.ms) - 4) + "\" y=\"" +
               Num(middle - 4) + "\" width=\"8\" height=\"8\" fill=\"#d9480f\"/>\n";
      } else {
        svg += "<circle class=\"hit\" " + at(hit.ms) + " cx=\"" + Num(x(hit.ms)) + "\" cy=\"" + Num(middle) +
               "\" r=\"4\" fill=\"#1c7ed6\"/>\n";
      }
    }
  }
  // The time axis in seconds.
  const double axis = kTop + drums * kLaneHeight;
  svg += "<line x1=\"" + Num(kLabelWidth) + "\" y1=\"" + Num(axis) + "\" x2=\"" + Num(kLabelWidth + kPlotWidth) +
         "\" y2=\"" + Num(axis) + "\" stroke=\"black\"/>\n";
  // Aims at about ten axis labels: a 25000 ms span gives ceil(2.5) = 3 s steps, and short spans
  // step by at least 1 s.
  const double step_s = std::max(1.0, std::ceil(span_ms / 1000.0 / 10));
  for (double s = 0; s * 1000 <= span_ms; s += step_s) {
    // Since s is always whole, dropping the last three characters removes ".00", leaving e.g. "3
    // s".
    svg += "<text x=\"" + Num(x(s * 1000) - 4) + "\" y=\"" + Num(axis + 16) + "\">" + Num(s).substr(0, Num(s).size() - 3) +
           " s</text>\n";
  }
  if (bpm) {
    svg += "<text x=\"" + Num(kLabelWidth + kPlotWidth - 160) + "\" y=\"" + Num(kTop - 6) + "\">bars at about " +
           Num(*bpm).substr(0, Num(*bpm).size() - 1) + " BPM</text>\n";
  }
  svg += "</svg>\n";

  // on_taken decides what happens when a file of that name already exists.
  std::optional<OutputFile> out = OutputFile::Create(path, error, on_taken);
  // The file is only committed after the whole SVG was written, so a failed write leaves no half
  // picture under the name.
  return out && out->WriteAll(svg.data(), svg.size(), error) && out->Commit(error);
}

}  // namespace tamboro
