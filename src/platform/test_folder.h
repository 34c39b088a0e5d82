#pragma once
// For the platform module's tests: a fresh folder under the system's
// temporary folder, removed with all it holds when the value goes away.
// Paths are UTF-8, as the program's are; Native() hands one to the standard
// library, which on Windows would read a narrow path in the ANSI code page.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

namespace tamboro {

class TestFolder {
 public:
  TestFolder() {
    std::random_device random;
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    for (int tried = 0; tried < 100 && root_.empty() && !error; ++tried) {
      const std::filesystem::path candidate = temp / ("tamboro-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate, error)) root_ = candidate;
    }
    if (root_.empty()) ADD_FAILURE() << "no folder for the test under " << Utf8(temp) << ": " << error.message();
    path_ = Utf8(root_) + "/";
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  ~TestFolder() {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }

  // The folder, ending in '/'.
  const std::string& path() const { return path_; }

  static std::filesystem::path Native(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  }
  static std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  }

  // The file below the folder made (its folders too) holding `bytes`.
  void Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = Native(path_ + name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // What the file below the folder holds; "" when it cannot be read.
  std::string Read(const std::string& name) const {
    std::ifstream in(Native(path_ + name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path root_;
  std::string path_;
};

}  // namespace tamboro
