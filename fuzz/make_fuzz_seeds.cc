// Writes the seed corpora of the fuzz targets: KTB files made by the
// project's builder in both layouts (plain, full and a few damaged ones) and
// configuration texts around the default one, short sample files in the
// types and shapes libsndfile reads, and small drum kits: a drumkit.xml in
// each of Hydrogen's layouts, SFZ files with every header, directive and
// opcode the reader takes.
//
//   make_fuzz_seeds <seed-folder> <default-tamboro.cfg>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ktb_builder.h"

namespace fs = std::filesystem;
using tamboro::testing::KtbBuilder;

namespace {

// Truncates any earlier file of that name. A failed open or write leaves the stream bad and throws
// with the path; main catches this and prints it.
void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Builds the KTB seeds with KtbBuilder in both layouts. It writes empty and full patterns, then
// damaged ones: filler in the name area, a body cut short, a huge hit count and a quote inside a
// sample name.
void WriteKtbSeeds(const fs::path& dir) {
  Write(dir / "old_empty.ktb", KtbBuilder::OldLayout().Build());
  // Slot 3 is left without a sample, and drum 4 gets a hit time of 4000000000, so the seed has
  // both a gap and a very large time.
  Write(dir / "old_full.ktb", KtbBuilder::OldLayout()
                                  .Sample(0, "Samples\\kick.wav")
                                  .Sample(1, "Samples\\snare.wav")
                                  .Sample(2, "hat.aiff")
                                  .Sample(4, "Samples\\Crash.WAV")
                                  .Hits(0, {0, 500, 1000})
                                  .Hits(1, {250, 750})
                                  .Hits(4, {4000000000u})
                                  .Build());
  // Filler inside a name and extra empty names.
  Write(dir / "old_name_area.ktb",
        KtbBuilder::OldLayout().NameArea(std::string("A\xCC" "B\0\0C\0", 7)).Hits(2, {1, 2, 3}).Build());
  Write(dir / "new_empty.ktb", KtbBuilder::NewLayout().Build());
  KtbBuilder full = KtbBuilder::NewLayout();
  full.Kits(1).Tag("KTB\0x").Secondary(4, 1).Secondary(9, 2).Filler(0).Trailer("tail");
  // Steps by 3, so slots 0, 3, 6, 9, 12, 15 and 18 get "Samples\drum<slot>.wav", seven of the 20
  // slots.
  for (int slot = 0; slot < 20; slot += 3) full.Sample(slot, "Samples\\drum" + std::to_string(slot) + ".wav");
  // Slots 1 and 5 get short names. Drum 0's hits are given in falling order (10, 5, 0).
  full.Sample(1, "S").Sample(5, "sLower").Hits(0, {10, 5, 0}).Hits(4, {100, 200}).Hits(9, {300});
  Write(dir / "new_full.ktb", full.Build());
  // Two seeds probe what the file can hold: one cut short by Truncate, and one whose drum 0 claims
  // 4000000000 hits.
  Write(dir / "new_ends_in_hits.ktb", KtbBuilder::NewLayout().Hits(0, {1, 2, 3, 4}).Truncate(3991).Build());
  Write(dir / "new_huge_count.ktb", KtbBuilder::NewLayout().HitCount(0, 4000000000u).Build());
  Write(dir / "new_quote.ktb", KtbBuilder::NewLayout().Sample(0, "Samples\\a\"b.wav").Hits(0, {0}).Build());
}

// Seeds are the default configuration as given, the same text with CR LF line ends, and
// hand-written texts with odd values. An unreadable default reads as empty text and throws.
void WriteConfigSeeds(const fs::path& dir, const fs::path& default_config) {
  std::ifstream in(default_config, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.empty()) throw std::runtime_error("cannot read " + default_config.string());
  Write(dir / "default.cfg", text);
  std::string crlf;
  // Puts '\r' before every '\n', so a default already in CR LF would get "\r\r\n".
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  Write(dir / "default_crlf.cfg", crlf);
  // Covers leading spaces and a tab before a number, an empty value, two decimal points, a lone
  // minus and a value above 1.
  Write(dir / "short.cfg", "k=1\nf=3\ns=1\n1=-1\n2=1.0\n3=   -0.25\n4=\t0.5\n5=-0.1250\n6=1.5\n7=\n8=.5.5\n9=-\n10=0.5"
                           "\nr=1\nv=1\n");
  Write(dir / "foreign_values.cfg", "kit=x\nformat=9 2\nstereo=\n1=0.0\nreverse=1");
  // Ends without a final newline, right after the stereo line.
  Write(dir / "ends_after_stereo.cfg", "kit=0\nformat=0\nstereo=1");
}

// A short tone in the given container, encoding, rate and channel count.
void WriteSample(const fs::path& path, int format, int rate, int channels) {
  // With SFM_WRITE, sf_open takes the rate, channel count and format from info; the zeroed rest is
  // left as is.
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // sf_strerror with a null handle reports the error of the failed open.
  if (file == nullptr) throw std::runtime_error("cannot write " + path.string() + ": " + sf_strerror(nullptr));
  constexpr int kFrames = 300;
  std::vector<float> samples(static_cast<size_t>(kFrames) * channels);
  // The sine runs over the interleaved values, so the channels of one frame hold successive values
  // rather than equal ones.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
  sf_writef_float(file, samples.data(), kFrames);
  sf_close(file);
}

// Covers different containers, encodings (8-bit unsigned, float, 24-bit), channel counts up to 4
// and rates from 8000 to 48000, so that decoding, averaging and resampling all have work to do.
void WriteSampleSeeds(const fs::path& dir) {
  WriteSample(dir / "mono16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1);
  WriteSample(dir / "stereo8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 22050, 2);
  WriteSample(dir / "float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8000, 2);
  WriteSample(dir / "mono24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 48000, 1);
  WriteSample(dir / "quad.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 32000, 4);
}

// The plain layouts the program reads itself, and near ones it leaves.
void WritePlainPcmSeeds(const fs::path& dir) {
  // mono16.wav and stereo8.wav are written again here because each target reads only its own
  // folder.
  WriteSample(dir / "mono16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1);
  WriteSample(dir / "stereo24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 2);
  WriteSample(dir / "extensible16.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 44100, 2);
  WriteSample(dir / "mono16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 1);
  WriteSample(dir / "stereo24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 96000, 2);
  WriteSample(dir / "stereo8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 22050, 2);
}

// Three drumkit.xml layouts: sample files named directly in each instrument, files in layer
// elements under a namespace, and layers inside instrumentComponent elements.
void WriteHydrogenSeeds(const fs::path& dir) {
  Write(dir / "filename.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<drumkit_info>\n<name>Old</name>\n<instrumentList>\n"
        "<instrument><id>0</id><filename>kick.flac</filename><name>Kick</name><volume>0.8</volume>"
        "<pan_L>1</pan_L><pan_R>0.5</pan_R><muteGroup>-1</muteGroup></instrument>\n"
        "<instrument><id>1</id><filename></filename><name>Empty</name></instrument>\n"
        "</instrumentList>\n</drumkit_info>\n");
  Write(dir / "layers.xml",
        "<drumkit_info xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns=\"http://www.hydrogen-music.org/drumkit\">\n<name>Layers</name>\n<instrumentList>\n"
        "<instrument><name>Snare</name><gain>1.1</gain><muteGroup>1</muteGroup><midiOutNote>38</midiOutNote>"
        "<layer><filename>sn1.wav</filename><min>0</min><max>0.5</max><gain>1.2</gain><pitch>0</pitch></layer>"
        "<layer><filename>/abs/sn2.wav</filename><min>0.5</min><max>1</max><gain>1</gain></layer></instrument>\n"
        "<instrument><name>Hat</name><midiOutNote>42</midiOutNote><pan>-0.3</pan>"
        "<layer><filename>sub/hat.wav</filename></layer></instrument>\n"
        "</instrumentList>\n</drumkit_info>\n");
  Write(dir / "components.xml",
        "<drumkit_info xmlns=\"http://www.hydrogen-music.org/drumkit\"><name>New</name><instrumentList>"
        "<instrument><name>Tom</name><volume>1</volume><instrumentComponent><component_id>0</component_id>"
        "<gain>0.7</gain><layer><filename>tom.wav</filename><min>0</min><max>1</max><gain>1</gain></layer>"
        "</instrumentComponent><instrumentComponent><component_id>1</component_id><gain>1</gain><layer>"
        "<filename>room.wav</filename></layer></instrumentComponent></instrument></instrumentList>"
        "</drumkit_info>");
}

// One main file spans every header, both comment styles, a #define used as a key, note names with
// sharps and flats, sample names with spaces, round-robin and random ranges, and a release
// trigger.
void WriteSfzSeeds(const fs::path& dir) {
  Write(dir / "headers.sfz",
        "// a kit\n<control> default_path=samples\\\n#define $KICK 36\n"
        "<global> volume=-3 amp_veltrack=80 global_label=Kit\n<master> pan=-20 master_label=Left\n"
        "<group> lovel=1 hivel=64 group=1 off_by=2 off_time=0.05 group_label=Soft\n"
        "<region> key=$KICK sample=Kick Soft 1.wav seq_length=2 seq_position=1\n"
        "<region> key=c2 sample=Kick Soft 2.wav seq_length=2 seq_position=2 /* two */\n"
        "<group> hivel=127 amplitude=80\n<region> lokey=c#2 hikey=Eb2 sample=toms\\tom.wav offset=10 end=900\n"
        "<region> key=42 sample=hat.wav lorand=0 hirand=0.5 region_label=Hat tune=5\n"
        "<region> key=42 sample=hat2.wav lorand=0.5 hirand=1 trigger=release\n<curve> v000=0\n");
  // Split at "\n#file\n" as the SFZ fuzzer splits its input. The main file includes "$N.sfz",
  // which is 1.sfz; 1.sfz includes 2.sfz; 2.sfz includes 0.sfz, closing a cycle back to the main
  // file. It also holds a "*sine" sample and a key of -1.
  Write(dir / "includes.sfz",
        "#define $N 1\n#include \"$N.sfz\"\n<region> key=38 sample=snare.wav\n#file\n"
        "<group> key=40\n<region> sample=clap.wav\n#include \"2.sfz\"\n#file\n"
        "<region> key=50 sample=*sine\n<region> sample=x.wav key=-1\n#include \"0.sfz\"\n");
}

}  // namespace

// Exits with 2 on a wrong argument count and 1 when any write throws. Each folder is named after
// the fuzz target that reads it.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_fuzz_seeds <seed-folder> <default-tamboro.cfg>\n");
    return 2;
  }
  try {
    const fs::path root = argv[1];
    fs::create_directories(root / "ktb_loader");
    fs::create_directories(root / "config_reader");
    fs::create_directories(root / "sample_decoder");
    fs::create_directories(root / "plain_pcm");
    fs::create_directories(root / "midi_map");
    fs::create_directories(root / "hydrogen_kit");
    fs::create_directories(root / "sfz_kit");
    WriteHydrogenSeeds(root / "hydrogen_kit");
    WriteSfzSeeds(root / "sfz_kit");
    WriteKtbSeeds(root / "ktb_loader");
    // The configuration seeds are the only ones that read an input file, the default named by the
    // second argument.
    WriteConfigSeeds(root / "config_reader", argv[2]);
    WriteSampleSeeds(root / "sample_decoder");
    WritePlainPcmSeeds(root / "plain_pcm");
    // kit.txt has comment lines, a trailing comment and a blank line.
    Write(root / "midi_map" / "kit.txt", "# 808 kit\n1 = 35\n3 = 42   # the closed hat\n\n10 = 49\n");
    // bad.txt starts with three bytes above 127, ends one line in CR LF and maps drum 2 twice. The
    // literal is split so that '2' stays out of the hex escape.
    Write(root / "midi_map" / "bad.txt", "\xEF\xBB\xBF" "2 = 38\r\n2 = 40\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_fuzz_seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
