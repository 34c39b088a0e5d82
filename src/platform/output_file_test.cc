#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/this_system.h"
#include "support/test_folder.h"

namespace tamboro {
namespace {

using testing::TestFolder;
namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
 protected:
  std::string Read(const std::string& name) const { return folder_.Read(name); }
  // Every entry of the folder but those named.
  int Others(std::initializer_list<std::string> known) const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(TestFolder::Native(dir_))) {
      n += std::find(known.begin(), known.end(), TestFolder::Utf8(e.path().filename())) == known.end();
    }
    return n;
  }

  TestFolder folder_;
  const std::string dir_ = folder_.path();
};

TEST_F(OutputFileTest, TheNameTakesTheFileOnlyWhenItIsWhole) {
  folder_.Write("song.wav", "earlier");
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
  if (ThisSystem() == System::kPosix) {  // Windows has no umask
    struct stat st;
    ASSERT_EQ(::stat((dir_ + "song.wav").c_str(), &st), 0);
    const auto mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  }
}

TEST_F(OutputFileTest, DroppedBeforeTheCommitLeavesNothing) {
  folder_.Write("song.wav", "earlier");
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
  folder_.Write("target", "precious");
  std::error_code no_link;
  fs::create_symlink(TestFolder::Native(dir_ + "target"), TestFolder::Native(dir_ + "song.mp3"), no_link);
  if (no_link && ThisSystem() == System::kWindows) GTEST_SKIP() << "links need a privilege: " << no_link.message();
  ASSERT_FALSE(no_link) << no_link.message();
  std::string error;
  std::optional<OutputFile> out = OutputFile::Create(dir_ + "song.mp3", &error);
  ASSERT_TRUE(out) << error;
  ASSERT_TRUE(out->WriteAll("mp3", 3, &error) && out->Commit(&error)) << error;
  EXPECT_FALSE(fs::is_symlink(TestFolder::Native(dir_ + "song.mp3")));
  EXPECT_EQ(Read("song.mp3"), "mp3");
  EXPECT_EQ(Read("target"), "precious");
}

TEST_F(OutputFileTest, NamesThatCannotBeMadeAreRefusedAtOnce) {
  fs::create_directory(TestFolder::Native(dir_ + "taken"));
  // The system's own words for each; Windows' common file errors in the
  // words the POSIX build gives (its others differ between its versions and
  // Wine).
  const bool windows = ThisSystem() == System::kWindows;
  const struct {
    std::string name;
    std::vector<std::string> reasons;  // one of them
  } cases[] = {
      {std::string(300, 'x') + ".wav", {windows ? "too long" : "File name too long"}},
      {"taken", {windows ? "a folder, not a regular file" : "Is a directory"}},
      {"missing/song.wav", {"No such file or directory"}},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(OutputFile::Create(dir_ + c.name, &error)) << c.name;
    EXPECT_TRUE(std::any_of(c.reasons.begin(), c.reasons.end(),
                            [&](const std::string& reason) { return error.find(reason) != std::string::npos; }))
        << error;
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
  void StartWriteBack(int fd, int64_t offset) override {
    steps.push_back("start writing from " + std::to_string(offset));
    real_.StartWriteBack(fd, offset);
  }

  std::vector<std::string> steps;
  bool taken_once = false;

 private:
  SystemDisk real_;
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

// A long file's disk writing starts while it is written, every few MiB from
// where the last start left off, and the sync at the end still comes first
// before the name.
TEST_F(OutputFileTest, ALongFileStartsItsDiskWritingAsItGoes) {
  RecordingDisk disk;
  std::string error;
  std::optional<OutputFile> out = OutputFile::Create(dir_ + "long.wav", &error, {}, disk);
  ASSERT_TRUE(out) << error;
  const std::string mib(1 << 20, 'x');
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(out->WriteAll(mib.data(), mib.size(), &error)) << error;
  ASSERT_TRUE(out->Commit(&error)) << error;
  EXPECT_EQ(disk.steps, (std::vector<std::string>{"start writing from 0", "start writing from 4194304",
                                                  "sync data", "rename long.wav", "sync folder " + dir_}));
  EXPECT_EQ(fs::file_size(dir_ + "long.wav"), 9u << 20);
}

// The finishing step (a file's tags) works on the whole file before it is
// made durable and named; when it fails, the name keeps what it had.
TEST_F(OutputFileTest, TheFinishingStepComesBeforeTheSyncAndItsFailureLeavesTheNameAlone) {
  folder_.Write("song.wav", "earlier");
  for (const bool finishes : {true, false}) {
    RecordingDisk disk;
    OnNameTaken rules;
    rules.finish = [&](OutputFile& file, std::string* why) {
      disk.steps.push_back("finish");
      // What it finds is the whole file; what it leaves is what is named.
      std::string seen(16, '\0');
      if (file.Seek(0, SEEK_SET) != 0) return false;
      seen.resize(static_cast<size_t>(std::max<int64_t>(file.Read(seen.data(), seen.size()), 0)));
      EXPECT_EQ(seen, "new sound");
      if (!finishes) {
        *why = "cannot tag it";
        return false;
      }
      return file.Truncate(3) && file.Seek(0, SEEK_END) == 3 && file.WriteAll("!", 1, why);
    };
    std::string error;
    {
      std::optional<OutputFile> out = OutputFile::Create(dir_ + "song.wav", &error, rules, disk);
      ASSERT_TRUE(out) << error;
      ASSERT_TRUE(out->WriteAll("new sound", 9, &error)) << error;
      EXPECT_EQ(out->Commit(&error), finishes) << error;
    }
    if (finishes) {
      EXPECT_EQ(disk.steps, (std::vector<std::string>{"finish", "sync data", "rename song.wav", "sync folder " + dir_}));
      EXPECT_EQ(Read("song.wav"), "new!");
    } else {
      EXPECT_EQ(disk.steps, std::vector<std::string>{"finish"});
      EXPECT_EQ(error, "cannot tag it");
      EXPECT_EQ(Read("song.wav"), "earlier");
    }
    EXPECT_EQ(Others({"song.wav"}), 0);
    folder_.Write("song.wav", "earlier");
  }
}

// Kept: an existing file is never replaced, not even by one that appears
// between the choice of the name and the rename; the next name is taken.
TEST_F(OutputFileTest, AKeptNameStaysAndTheFileTakesTheNext) {
  folder_.Write("song.wav", "earlier");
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

// Names beyond ASCII, with blanks, in a folder named so too: the program's
// UTF-8 reaches the system whole. Read back by the standard library.
TEST_F(OutputFileTest, AUnicodeNameIsWrittenOverAnEarlierFileAndReadBack) {
  const std::string folder = "Caf\u00e9 del M\u00e4r \u2013 \u0423\u0434\u0430\u0440/";
  const std::string name = folder + "B\u00e4ss dr\u00fcm \u266a.wav";
  folder_.Write(name, "earlier");
  std::string error;
  std::optional<OutputFile> out = OutputFile::Create(dir_ + name, &error);
  ASSERT_TRUE(out) << error;
  ASSERT_TRUE(out->WriteAll("new sound", 9, &error) && out->Commit(&error)) << error;
  EXPECT_EQ(Read(name), "new sound");
  int entries = 0;
  for (const auto& e : fs::directory_iterator(TestFolder::Native(dir_ + folder))) {
    EXPECT_EQ(TestFolder::Utf8(e.path().filename()), "B\u00e4ss dr\u00fcm \u266a.wav");
    ++entries;
  }
  EXPECT_EQ(entries, 1);  // the temporary file is gone
}

// Two files made for one name at once, neither replacing: the first to
// commit takes the name, the second finds it taken at its rename.
TEST_F(OutputFileTest, OfTwoFilesForOneNameTheFirstCommittedKeepsIt) {
  const OnNameTaken next{[&](const std::string&) { return dir_ + "M\u00fcsic 2.wav"; }};
  std::string error;
  std::optional<OutputFile> first = OutputFile::Create(dir_ + "M\u00fcsic.wav", &error, next);
  std::optional<OutputFile> second = OutputFile::Create(dir_ + "M\u00fcsic.wav", &error, next);
  ASSERT_TRUE(first && second) << error;
  ASSERT_TRUE(second->WriteAll("second", 6, &error) && second->Commit(&error)) << error;
  ASSERT_TRUE(first->WriteAll("first", 5, &error) && first->Commit(&error)) << error;
  EXPECT_EQ(second->path(), dir_ + "M\u00fcsic.wav");
  EXPECT_EQ(first->path(), dir_ + "M\u00fcsic 2.wav");
  EXPECT_EQ(Read("M\u00fcsic.wav"), "second");
  EXPECT_EQ(Read("M\u00fcsic 2.wav"), "first");
  EXPECT_EQ(Others({"M\u00fcsic.wav", "M\u00fcsic 2.wav"}), 0);
}

// The real disk's rename: kept names are never replaced, whatever the
// system's word for a name that is there.
TEST_F(OutputFileTest, TheDiskKeepsAnExistingNameWhenAskedTo) {
  folder_.Write("new", "new");
  folder_.Write("\u00e9arlier", "earlier");
  SystemDisk disk;
  std::string error;
  EXPECT_EQ(disk.RenameIntoPlace(dir_ + "new", dir_ + "\u00e9arlier", /*replace=*/false, &error), Placed::kNameTaken);
  EXPECT_EQ(Read("\u00e9arlier"), "earlier");
  EXPECT_EQ(disk.RenameIntoPlace(dir_ + "new", dir_ + "fr\u00e9e", /*replace=*/false, &error), Placed::kDone) << error;
  EXPECT_EQ(Read("fr\u00e9e"), "new");
  EXPECT_EQ(disk.RenameIntoPlace(dir_ + "fr\u00e9e", dir_ + "\u00e9arlier", /*replace=*/true, &error), Placed::kDone)
      << error;
  EXPECT_EQ(Read("\u00e9arlier"), "new");
  EXPECT_EQ(Others({"\u00e9arlier"}), 0);
  EXPECT_EQ(disk.RenameIntoPlace(dir_ + "gone", dir_ + "there", /*replace=*/true, &error), Placed::kFailed);
  EXPECT_FALSE(error.empty());
}

// The file is readable and seekable while written (a header's totals are
// written last).
TEST_F(OutputFileTest, GoesBackOverWhatItWrote) {
  std::string error;
  std::optional<OutputFile> out = OutputFile::Create(dir_ + "song.wav", &error);
  ASSERT_TRUE(out) << error;
  ASSERT_TRUE(out->WriteAll("RIFF....data", 12, &error)) << error;
  EXPECT_EQ(out->Size(), 12);
  EXPECT_EQ(out->Seek(4, SEEK_SET), 4);
  ASSERT_TRUE(out->WriteAll("1234", 4, &error)) << error;
  EXPECT_EQ(out->Seek(0, SEEK_CUR), 8);
  EXPECT_EQ(out->Seek(-4, SEEK_END), 8);
  char tail[8] = {};
  EXPECT_EQ(out->Read(tail, sizeof tail), 4);
  EXPECT_EQ(std::string(tail), "data");
  EXPECT_EQ(out->Read(tail, sizeof tail), 0);
  ASSERT_TRUE(out->Commit(&error)) << error;
  EXPECT_EQ(Read("song.wav"), "RIFF1234data");
}

}  // namespace
}  // namespace tamboro
