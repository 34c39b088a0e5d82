/*
 * Ties each KitType, through the kKits table, to the name shown, the name in map messages, and the
 * old five-drum sample order. The lookups scan that table. ChooseKit combines the layout, the
 * configuration's kit map digit and the drum-type argument into the kit, the pan channels and the
 * messages for the run.
 */
#include "kit/kit_type.h"

namespace tamboro {
namespace {

struct KitRow {
  KitType kit;
  std::string_view name;      // as --info gives it
  std::string_view map_name;  // in "Map for <map_name>"
  OldDrumOrder order;
};

// The order of the rows sets the order of DrumTypeProblem's text.
constexpr KitRow kKits[] = {
    {KitType::k360, "360", "360Kit", {3, 0, 2, 1, 4}},
    {KitType::kPs2Ps3, "PS2/PS3", "PS3Kit", {2, 3, 0, 1, 4}},
};

// The old layout's balances when the kit map does not order them: the file
// names no kit, or the command line does.
constexpr std::array<int, kOldLayoutDrums> kUnmappedChannels = {1, 3, 2, 0, 4};

const KitRow& RowOf(KitType kit) {
  for (const KitRow& row : kKits) {
    if (row.kit == kit) return row;
  }
  // A KitType with no row reads as the first row.
  return kKits[0];
}

PanChannels OldLayoutChannels(const std::array<int, kOldLayoutDrums>& first) {
  PanChannels channels{};
  // Only the first kOldLayoutDrums entries are set; the rest stay 0.
  for (int i = 0; i < kOldLayoutDrums; ++i) channels[i] = first[i];
  return channels;
}

}  // namespace

std::optional<KitType> KitNamed(int number) {
  for (const KitRow& row : kKits) {
    if (static_cast<int>(row.kit) == number) return row.kit;
  }
  return std::nullopt;
}

KitType KitOrDefault(int number) { return KitNamed(number).value_or(kDefaultKit); }

std::string_view KitName(KitType kit) { return RowOf(kit).name; }

OldDrumOrder KitDrumOrder(KitType kit) { return RowOf(kit).order; }

std::string DrumTypeProblem(std::string_view argument) {
  std::string text = "Drumtype \"" + std::string(argument) + "\" is neither ";
  for (const KitRow& row : kKits) {
    // Rows are joined by " nor ", giving "neither 0 (360) nor 1 (PS2/PS3)".
    if (&row != kKits) text += " nor ";
    text += std::to_string(static_cast<int>(row.kit)) + " (" + std::string(row.name) + ")";
  }
  return text;
}

KitChoice ChooseKit(bool new_layout, std::optional<int> kit_map, std::optional<int> drum_type_argument) {
  KitChoice choice;
  const std::optional<KitType> mapped = kit_map ? KitNamed(*kit_map) : std::nullopt;
  const std::optional<KitType> argued = drum_type_argument ? KitNamed(*drum_type_argument) : std::nullopt;
  // The argument beats the kit map, which beats the default; an invalid argument falls back to the
  // map's kit but is flagged.
  choice.kit = argued.value_or(mapped.value_or(kDefaultKit));
  choice.argument_invalid = drum_type_argument && !argued;

  if (new_layout) {
    // In the new layout, each entry takes its own balance.
    for (int i = 0; i < kMaxDrums; ++i) choice.pan_channels[i] = i;
  } else if (mapped && !drum_type_argument) {
    choice.pan_channels = OldLayoutChannels(KitDrumOrder(*mapped));
    choice.config_note = "\nMap for " + std::string(RowOf(*mapped).map_name) + "(only matters for old KTBs)\n";
  } else {
    choice.pan_channels = OldLayoutChannels(kUnmappedChannels);
  }

  if (drum_type_argument) {
    choice.argument_log =
        argued ? "\nMap for " + std::string(RowOf(*argued).map_name) + "\n" : std::string("\nINVALID ARGUMENT\n");
  }
  return choice;
}

}  // namespace tamboro
