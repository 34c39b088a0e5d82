#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace tamboro {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string root = (fs::temp_directory_path() / "output-file-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(root.data()));
    dir_ = root + "/";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Every entry of the folder but those named.
  int Others(std::initializer_list<std::string> known) const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
      n += std::find(known.begin(), known.end(), e.path().filename().string()) == known.end();
    }
    return n;
  }

  std::string dir_;
};

TEST_F(OutputFileTest, TheNameTakesTheFileOnlyWhenItIsWhole) {
  std::ofstream(dir_ + "song.wav") << "earlier";
  std::string error;
  {
    std::optional<OutputFile> out = OutputFile::Create(dir_ + "song.wav", &error);
    ASSERT_TRUE(out) << error;
    ASSERT_TRUE(out->WriteAll("new", 3, &error)) << error;
    EXPECT_EQ(Read("song.wav"), "earlier");  // untouched until the commit
    ASSERT_TRUE(out->Commit(&error)) << error;
  }
  EXPECT_EQ(Read("song.wav"), "new");
  EXPECT_EQ(Others({"song.wav"}), 0);
  struct stat st;
  ASSERT_EQ(::stat((dir_ + "song.wav").c_str(), &st), 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(OutputFileTest, DroppedBeforeTheCommitLeavesNothing) {
  std::ofstream(dir_ + "song.wav") << "earlier";
  std::string error;
  {
    std::optional<OutputFile> out = OutputFile::Create(dir_ + "song.wav", &error);
    ASSERT_TRUE(out) << error;
    ASSERT_TRUE(out->WriteAll("half", 4, &error)) << error;
    EXPECT_EQ(Others({"song.wav"}), 1);  // the temporary file, beside it
  }
  EXPECT_EQ(Read("song.wav"), "earlier");
  EXPECT_EQ(Others({"song.wav"}), 0);
}

TEST_F(OutputFileTest, ALinkAtTheNameIsReplacedAndItsTargetKept) {
  std::ofstream(dir_ + "target") << "precious";
  fs::create_symlink(dir_ + "target", dir_ + "song.mp3");
  std::string error;
  std::optional<OutputFile> out = OutputFile::Create(dir_ + "song.mp3", &error);
  ASSERT_TRUE(out) << error;
  ASSERT_TRUE(out->WriteAll("mp3", 3, &error) && out->Commit(&error)) << error;
  EXPECT_FALSE(fs::is_symlink(dir_ + "song.mp3"));
  EXPECT_EQ(Read("song.mp3"), "mp3");
  EXPECT_EQ(Read("target"), "precious");
}

TEST_F(OutputFileTest, NamesThatCannotBeMadeAreRefusedAtOnce) {
  fs::create_directory(dir_ + "taken");
  const struct {
    std::string name;
    const char* reason;
  } cases[] = {
      {std::string(300, 'x') + ".wav", "File name too long"},
      {"taken", "Is a directory"},
      {"missing/song.wav", "No such file or directory"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(OutputFile::Create(dir_ + c.name, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find(dir_ + c.name), std::string::npos) << error;
  }
  EXPECT_EQ(Others({"taken"}), 0);
}

// The durable steps as Commit takes them, done by the real disk and noted.
class RecordingDisk : public Disk {
 public:
  bool SyncData(int fd, std::string* error) override {
    steps.push_back("sync data");
    return real_.SyncData(fd, error);
  }
  Placed RenameIntoPlace(const std::string& from, const std::string& to, bool replace,
                         std::string* error) override {
    steps.push_back(std::string(replace ? "rename " : "rename, keeping, ") + fs::path(to).filename().string());
    if (taken_once && !replace) {
      taken_once = false;
      return Placed::kNameTaken;  // as when another program took the name just now
    }
    return real_.RenameIntoPlace(from, to, replace, error);
  }
  bool SyncFolder(const std::string& folder, std::string* error) override {
    steps.push_back("sync folder " + folder);
    return real_.SyncFolder(folder, error);
  }

  std::vector<std::string> steps;
  bool taken_once = false;

 private:
  PosixDisk real_;
};

// The data is on disk before the name points at it, and the name before
// Commit says done: a sync dropped, or moved after the rename, fails here.
TEST_F(OutputFileTest, DataSyncedBeforeTheRenameAndTheFolderAfter) {
  RecordingDisk disk;
  std::string error;
  std::optional<OutputFile> out = OutputFile::Create(dir_ + "song.wav", &error, {}, disk);
  ASSERT_TRUE(out) << error;
  ASSERT_TRUE(out->WriteAll("new", 3, &error)) << error;
  EXPECT_TRUE(disk.steps.empty());  // nothing is made durable while it is written
  ASSERT_TRUE(out->Commit(&error)) << error;
  EXPECT_EQ(disk.steps, (std::vector<std::string>{"sync data", "rename song.wav", "sync folder " + dir_}));
  EXPECT_EQ(Read("song.wav"), "new");
}

// Kept: an existing file is never replaced, not even by one that appears
// between the choice of the name and the rename; the next name is taken.
TEST_F(OutputFileTest, AKeptNameStaysAndTheFileTakesTheNext) {
  std::ofstream(dir_ + "song.wav") << "earlier";
  std::vector<std::string> asked;
  const OnNameTaken next{[&](const std::string& taken) {
    asked.push_back(fs::path(taken).filename().string());
    return dir_ + "song-" + std::to_string(asked.size() + 1) + ".wav";
  }};
  std::string error;
  std::optional<OutputFile> out = OutputFile::Create(dir_ + "song.wav", &error, next);
  ASSERT_TRUE(out) << error;
  ASSERT_TRUE(out->WriteAll("new", 3, &error) && out->Commit(&error)) << error;
  EXPECT_EQ(out->path(), dir_ + "song-2.wav");
  EXPECT_EQ(Read("song.wav"), "earlier");
  EXPECT_EQ(Read("song-2.wav"), "new");
  EXPECT_EQ(asked, std::vector<std::string>{"song.wav"});

  // A name taken after it was chosen: the disk says so at the rename.
  RecordingDisk disk;
  disk.taken_once = true;
  asked.clear();
  out = OutputFile::Create(dir_ + "free.wav", &error, next, disk);
  ASSERT_TRUE(out) << error;
  ASSERT_TRUE(out->WriteAll("third", 5, &error) && out->Commit(&error)) << error;
  EXPECT_EQ(disk.steps, (std::vector<std::string>{"sync data", "rename, keeping, free.wav",
                                                  "rename, keeping, song-2.wav", "rename, keeping, song-3.wav",
                                                  "sync folder " + dir_}));
  EXPECT_EQ(Read("song-2.wav"), "new");
  EXPECT_EQ(Read("song-3.wav"), "third");
  EXPECT_EQ(Others({"song.wav", "song-2.wav", "song-3.wav"}), 0);
}

}  // namespace
}  // namespace tamboro
