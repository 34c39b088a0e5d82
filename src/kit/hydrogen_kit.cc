#include "kit/hydrogen_kit.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <vector>

#include "kit/kit_limits.h"
#include "kit/reader_text.h"
#include "platform/path_text.h"

namespace tamboro {
namespace {

constexpr std::string_view kRootName = "drumkit_info";
// Hydrogen's MIDI notes; a muteGroup of -1 (or below) is none.
constexpr int kHighestNote = 127;

// The name without a namespace prefix: Hydrogen's files use a default
// namespace, but a prefixed one names the same elements.
std::string_view LocalName(const char* name) {
  const std::string_view text(name);
  const size_t colon = text.rfind(':');
  return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

bool Named(const pugi::xml_node& node, std::string_view name) {
  return node.type() == pugi::node_element && LocalName(node.name()) == name;
}

pugi::xml_node Child(const pugi::xml_node& node, std::string_view name) {
  for (const pugi::xml_node& child : node.children()) {
    if (Named(child, name)) return child;
  }
  return {};
}

std::vector<pugi::xml_node> Children(const pugi::xml_node& node, std::string_view name) {
  std::vector<pugi::xml_node> found;
  for (const pugi::xml_node& child : node.children()) {
    if (Named(child, name)) found.push_back(child);
  }
  return found;
}

std::string Text(const pugi::xml_node& node, std::string_view name) {
  return Child(node, name).text().get();
}

// The element's number; none when it is missing or no number.
std::optional<double> Number(const pugi::xml_node& node, std::string_view name) {
  const pugi::xml_node child = Child(node, name);
  if (!child) return std::nullopt;
  return ReadNumber(child.text().get());
}

double NumberIn(const pugi::xml_node& node, std::string_view name, double fallback, double lo, double hi) {
  return std::clamp(Number(node, name).value_or(fallback), lo, hi);
}

// A gain: never negative; a kit's wildest gains are a few times unity.
double Gain(const pugi::xml_node& node, std::string_view name) {
  return NumberIn(node, name, 1, 0, kMaxKitGain);
}

// Hydrogen's two channel levels (0..1 each) as one balance.
double BalanceOf(double left, double right) {
  if (left == right) return 0;
  if (left > right) return right / left - 1;
  return 1 - left / right;
}

double PanOf(const pugi::xml_node& instrument) {
  if (const std::optional<double> pan = Number(instrument, "pan")) return std::clamp(*pan, -1.0, 1.0);
  return BalanceOf(NumberIn(instrument, "pan_L", 1, 0, 1), NumberIn(instrument, "pan_R", 1, 0, 1));
}

// A sample's name from the kit, as a path: relative names hang from the
// kit's folder. Hydrogen writes '/' between folders, which both systems read.
std::string SamplePathOf(const std::string& kit_folder, const std::string& name) {
  return IsAbsolutePath(name) ? name : kit_folder + name;
}

// What reading the instruments passed over, for the kit's notes.
struct PassedOver {
  std::vector<std::string> without_sample;     // instruments left out
  std::vector<std::string> layers_without;     // instruments that lost a layer
  std::vector<std::string> extra_components;   // instruments played with their first component
};

struct Layers {
  std::vector<KitLayer> layers;
  bool lost_one = false;  // a layer had no sample
};

Layers ReadLayers(const std::vector<pugi::xml_node>& nodes, double gain_over, const std::string& folder) {
  Layers read;
  for (const pugi::xml_node& node : nodes) {
    const std::string name = Text(node, "filename");
    if (name.empty()) {
      read.lost_one = true;
      continue;
    }
    KitLayer layer;
    layer.sample = SamplePathOf(folder, name);
    double lo = NumberIn(node, "min", 0, 0, 1);
    double hi = NumberIn(node, "max", 1, 0, 1);
    if (lo > hi) std::swap(lo, hi);
    layer.min_velocity = lo;
    layer.max_velocity = hi;
    layer.gain = std::min(Gain(node, "gain") * gain_over, kMaxKitGain);
    read.layers.push_back(std::move(layer));
  }
  return read;
}

std::optional<KitInstrument> ReadInstrument(const pugi::xml_node& node, const std::string& folder,
                                            PassedOver* passed) {
  KitInstrument instrument;
  instrument.name = Text(node, "name");
  instrument.gain = std::min(Gain(node, "volume") * Gain(node, "gain"), kMaxKitGain);
  instrument.pan = PanOf(node);
  if (const std::optional<int> group = ReadInt(Text(node, "muteGroup"), 0, kMaxChokeGroup)) {
    instrument.choke_group = group;
    instrument.choked_by = group;
  }

  Layers read;
  const std::vector<pugi::xml_node> components = Children(node, "instrumentComponent");
  if (!components.empty()) {
    // Components are the kit's microphones or takes of one drum; the
    // first is the drum as the kit plays it on its own.
    if (components.size() > 1) passed->extra_components.push_back(instrument.name);
    read = ReadLayers(Children(components.front(), "layer"), Gain(components.front(), "gain"), folder);
  } else if (const std::vector<pugi::xml_node> layers = Children(node, "layer"); !layers.empty()) {
    read = ReadLayers(layers, 1, folder);
  } else if (const std::string name = Text(node, "filename"); !name.empty()) {
    // The oldest layout: one sample in the instrument itself, for every velocity.
    KitLayer layer;
    layer.sample = SamplePathOf(folder, name);
    read.layers.push_back(std::move(layer));
  }
  if (read.layers.empty()) {
    passed->without_sample.push_back(instrument.name);
    return std::nullopt;
  }
  if (read.lost_one) passed->layers_without.push_back(instrument.name);
  instrument.layers = std::move(read.layers);
  return instrument;
}

// Many kits write one MIDI note for every instrument (Hydrogen's default of
// 60): a note then says nothing of the drum, and none is kept.
void KeepNotesThatMeanSomething(const std::vector<std::optional<int>>& notes,
                                std::vector<KitInstrument>* instruments) {
  std::set<int> values;
  size_t carried = 0;
  for (const std::optional<int>& note : notes) {
    if (note) {
      values.insert(*note);
      ++carried;
    }
  }
  const bool meaningless = values.size() == 1 && carried > 1;
  for (size_t i = 0; i < instruments->size(); ++i) {
    (*instruments)[i].note = meaningless ? std::nullopt : notes[i];
  }
}

std::string KitNameFallback(const std::string& path) {
  std::string folder = FolderOf(path);
  if (folder.empty()) {
    if (const std::optional<std::string> absolute = AbsolutePath(path)) folder = FolderOf(*absolute);
  }
  while (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
  const std::string name = FileNameOf(folder);
  return name.empty() ? FileNameOf(path) : name;
}

std::string ParseErrorText(const pugi::xml_parse_result& result) {
  std::string text = result.description();
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

KitRead Problem(std::string text) { return KitRead{std::nullopt, std::move(text)}; }

}  // namespace

KitRead ParseHydrogenKit(std::string_view xml, const std::string& path) {
  pugi::xml_document document;
  const pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size());
  if (result.status == pugi::status_no_document_element) {
    return Problem(path + ": not a drum kit: the file holds no XML element");
  }
  if (!result) {
    const size_t offset = result.offset < 0 ? 0 : static_cast<size_t>(result.offset);
    return Problem(path + ": line " + std::to_string(LineAt(xml, offset)) + ": not well-formed XML (" +
                   ParseErrorText(result) + ")");
  }
  const pugi::xml_node root = document.document_element();
  if (!Named(root, kRootName)) {
    return Problem(path + ": not a drum kit: its first element is <" + TextForNote(root.name()) + ">, not <" +
                   std::string(kRootName) + ">");
  }

  DrumKit kit;
  kit.format = KitFormat::kHydrogen;
  kit.path = path;
  kit.name = Text(root, "name");
  if (kit.name.empty()) kit.name = KitNameFallback(path);

  const std::string folder = FolderOf(path);
  PassedOver passed;
  std::vector<std::optional<int>> notes;
  size_t layers = 0;
  const pugi::xml_node list = Child(root, "instrumentList");
  for (const pugi::xml_node& node : Children(list, "instrument")) {
    std::optional<KitInstrument> instrument = ReadInstrument(node, folder, &passed);
    if (!instrument) continue;
    layers += instrument->layers.size();
    if (layers > kMaxKitLayers) {
      return Problem(path + ": not a drum kit: more than " + std::to_string(kMaxKitLayers) + " samples");
    }
    notes.push_back(ReadInt(Text(node, "midiOutNote"), 0, kHighestNote));
    kit.instruments.push_back(std::move(*instrument));
  }
  if (kit.instruments.empty()) return Problem(path + ": not a drum kit: none of its instruments has a sample");
  KeepNotesThatMeanSomething(notes, &kit.instruments);

  if (!passed.without_sample.empty()) {
    kit.notes.push_back(ListNote(
        Counted(passed.without_sample.size(), "instrument", "instruments") + " with no sample, left out",
        passed.without_sample));
  }
  if (!passed.layers_without.empty()) {
    kit.notes.push_back(ListNote(
        Counted(passed.layers_without.size(), "instrument", "instruments") + " with a layer of no sample, left out, in",
        passed.layers_without));
  }
  if (!passed.extra_components.empty()) {
    kit.notes.push_back(ListNote(Counted(passed.extra_components.size(), "instrument", "instruments") +
                                     " of more than one component, played with the first",
                                 passed.extra_components));
  }
  return KitRead{std::move(kit), ""};
}

}  // namespace tamboro
