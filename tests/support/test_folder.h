#pragma once
// A fresh folder under the system's temporary folder for a test, removed
// with all it holds when the value goes away; the one scratch folder of the
// tests, benchmarks and tools' tests.
// Paths are UTF-8, as the program's are; Native() hands one to the standard
// library, which on Windows would read a narrow path in the ANSI code page.

#include <filesystem>
#include <string>

namespace tamboro::testing {

class TestFolder {
 public:
  // Throws std::runtime_error when no folder can be made.
  TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  ~TestFolder();

  // The folder, ending in '/'.
  const std::string& path() const { return path_; }

  static std::filesystem::path Native(const std::string& utf8);
  static std::string Utf8(const std::filesystem::path& path);

  // The file below the folder made (its folders too) holding `bytes`.
  void Write(const std::string& name, const std::string& bytes) const;
  // What the file below the folder holds; "" when it cannot be read.
  std::string Read(const std::string& name) const;

 private:
  // Everything below the root, then the root; failures are ignored. Each
  // system's own (test_folder_posix.cc, test_folder_windows.cc).
  static void RemoveAll(const std::filesystem::path& root);

  std::filesystem::path root_;
  std::string path_;
};

}  // namespace tamboro::testing
