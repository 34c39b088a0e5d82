#include "audio/memory_work_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string_view>

#include "support/sound_files.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

using testing::TestFolder;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string ReaderBytes(const WorkDir& dir, const std::string& path) {
  std::string error;
  auto reader = dir.OpenRead(path, &error);
  if (!reader) return "<" + error + ">";
  std::string bytes(reader->Size(), '\0');
  bytes.resize(reader->Read(bytes.data(), bytes.size()));
  return bytes;
}

// The renderer's rule names the working files; the folder is matched byte
// for byte, so a '\\' or a quote in it is just part of its name.
bool TestWorkingFile(std::string_view name) {
  return name == "dtrack.aiff" || name == "clip1.aiff" || name == "final.wav";
}

TEST(MemoryWorkDirTest, TakesTheRuleForWorkingFilesAndTheFolderAsGiven) {
  MemoryWorkDir dir("/p\\q \"x\"/", TestWorkingFile);
  EXPECT_TRUE(dir.IsWorkingFile("/p\\q \"x\"/final.wav"));
  for (const char* path : {"/p/q \"x\"/final.wav", "/p\\q \"x\"/5.dat", "/p\\q \"x\"/sub/final.wav",
                           "/p\\q \"x\"/Final.wav", "/p\\q \"x\"\\final.wav"}) {
    EXPECT_FALSE(dir.IsWorkingFile(path)) << path;
  }
}

// A file an earlier broken run left on disk under a working name is never
// read, and a working file never touches the disk until persisted.
TEST(MemoryWorkDirTest, WorkingFilesLiveOnlyInMemory) {
  TestFolder folder;
  const std::string stale = folder.path() + "dtrack.aiff";
  std::ofstream(stale) << "left by a crashed run";
  MemoryWorkDir dir(folder.path(), TestWorkingFile);
  Clip clip;
  std::string error;
  EXPECT_FALSE(dir.Exists(stale));
  EXPECT_FALSE(dir.ReadClip(stale, &clip, &error));

  const std::string sample = folder.path() + "kick.wav";
  ASSERT_TRUE(WritePcm16(sample, testing::TestSignal(44100, 1, 3000, 5)));
  ASSERT_TRUE(dir.Copy(sample, stale, &error)) << error;
  EXPECT_EQ(FileBytes(stale), "left by a crashed run");
  EXPECT_EQ(ReaderBytes(dir, stale), FileBytes(sample));  // a copy keeps the bytes
  ASSERT_TRUE(dir.ReadClip(stale, &clip, &error)) << error;
  EXPECT_EQ(clip.frames(), 3000);

  // Another run in the same folder shares nothing.
  MemoryWorkDir other(folder.path(), TestWorkingFile);
  EXPECT_FALSE(other.Exists(stale));

  // Written as sound, it reads back as a 16-bit WAV with a 44-byte header;
  // persisting puts exactly those bytes on disk.
  const std::string final_wav = folder.path() + "final.wav";
  ASSERT_TRUE(dir.WriteClip(final_wav, clip, {}, nullptr, &error, {})) << error;
  EXPECT_FALSE(std::filesystem::exists(final_wav));
  const std::string bytes = ReaderBytes(dir, final_wav);
  EXPECT_EQ(bytes.size(), 44u + 3000 * 2);
  int64_t clipped = -1;
  ASSERT_TRUE(dir.Persist(final_wav, final_wav, {}, &clipped, &error)) << error;
  EXPECT_EQ(clipped, 0);
  EXPECT_EQ(FileBytes(final_wav), bytes);
  // Or under another name, as a batch keeps a second mix.
  ASSERT_TRUE(dir.Persist(final_wav, folder.path() + "final-2.wav", {}, &clipped, &error)) << error;
  EXPECT_EQ(FileBytes(folder.path() + "final-2.wav"), bytes);
  EXPECT_EQ(MaxDifference(testing::ReadPcm16(final_wav), testing::ReadPcm16(sample)), 0);

  ASSERT_TRUE(dir.Remove(stale, &error));
  EXPECT_FALSE(dir.Exists(stale));
  EXPECT_TRUE(std::filesystem::exists(stale));  // the disk file was never ours
}

TEST(MemoryWorkDirTest, OtherPathsAreRealFiles) {
  TestFolder folder;
  MemoryWorkDir dir(folder.path(), TestWorkingFile);
  const std::string out = folder.path() + "song_01-02-03_04.05PM.aiff";
  std::string error;
  ASSERT_TRUE(dir.WriteClip(out, Clip::Silence(44100, 2, 100), {}, nullptr, &error, {})) << error;
  const testing::Pcm16 written = testing::ReadPcm16(out);
  EXPECT_EQ(written.channels, 2);
  EXPECT_EQ(written.frames(), 100);
  EXPECT_TRUE(dir.Persist(out, out, {}, nullptr, &error));
  EXPECT_FALSE(dir.Persist(folder.path() + "nothing.wav", folder.path() + "nothing.wav", {}, nullptr, &error));
  EXPECT_NE(error.find("nothing.wav"), std::string::npos);
  // A working file copied out is written as the bytes it would be.
  ASSERT_TRUE(dir.WriteClip(folder.path() + "clip1.aiff", Clip::Silence(44100, 1, 10), {}, nullptr, &error, {}));
  ASSERT_TRUE(dir.Copy(folder.path() + "clip1.aiff", folder.path() + "copy.aiff", &error)) << error;
  EXPECT_EQ(FileBytes(folder.path() + "copy.aiff"), ReaderBytes(dir, folder.path() + "clip1.aiff"));
}

// A real file copied in twice in a row is read once (the template, as the
// canvas and its copy) and decoded once; once anything is written to disk
// through the folder, the next copy reads the file afresh.
TEST(MemoryWorkDirTest, ARealFileCopiedInAgainIsReadAgainOnceTheDiskWasWritten) {
  TestFolder folder;
  MemoryWorkDir dir(folder.path(), TestWorkingFile);
  const std::string real = folder.path() + "real.wav";
  const std::string a = folder.path() + "clip1.aiff";
  const std::string b = folder.path() + "dtrack.aiff";
  std::string error;
  ASSERT_TRUE(WritePcm16(real, testing::TestSignal(44100, 1, 300, 1)));
  const std::string first = FileBytes(real);
  ASSERT_TRUE(dir.Copy(real, a, &error)) << error;
  ASSERT_TRUE(dir.Copy(real, b, &error)) << error;
  EXPECT_EQ(ReaderBytes(dir, b), first);
  Clip ca, cb;
  ASSERT_TRUE(dir.ReadClip(a, &ca, &error)) << error;
  ASSERT_TRUE(dir.ReadClip(b, &cb, &error)) << error;
  EXPECT_EQ(ca.frames(), 300);
  EXPECT_EQ(cb.frames(), 300);

  // Each way of writing to disk, then a copy of the file it wrote.
  const Clip longer = Clip::Silence(44100, 1, 500);
  const std::vector<std::function<bool()>> writes = {
      [&] { return dir.WriteClip(real, longer, {}, nullptr, &error, {}); },
      [&] { return dir.WriteClip(a, Clip::Silence(44100, 1, 700), {}, nullptr, &error, {}) &&
                   dir.Persist(a, real, {}, nullptr, &error); },
      [&] { return dir.WriteClip(a, Clip::Silence(44100, 1, 900), {}, nullptr, &error, {}) &&
                   dir.Copy(a, real, &error); },
      [&] { return dir.Remove(real, &error) && WritePcm16(real, testing::TestSignal(44100, 1, 1100, 2)); },
  };
  for (size_t i = 0; i < writes.size(); ++i) {
    ASSERT_TRUE(dir.Copy(real, b, &error)) << error;  // the last copied in is `real`
    ASSERT_TRUE(writes[i]()) << i << ": " << error;
    ASSERT_TRUE(dir.Copy(real, b, &error)) << error;
    EXPECT_EQ(ReaderBytes(dir, b), FileBytes(real)) << "write " << i;
  }
}

}  // namespace
}  // namespace tamboro
