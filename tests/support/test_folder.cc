/*
 * Makes a test's scratch folder by trying random names under the system's temporary folder until
 * create_directory makes one. It keeps the native root_ and a UTF-8 path_ ending in '/'. Write and
 * Read join a name to path_ and go back through Native, and the destructor hands root_ to each
 * system's RemoveAll.
 */
#include "support/test_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace tamboro::testing {
namespace {

// Names drawn at random until one is free: made exclusively, so two tests
// running at once never share a folder.
constexpr int kNamesTried = 100;

}  // namespace

TestFolder::TestFolder() {
  std::random_device random;
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  // Ends at the first folder made, after 100 names, or at the first error; create_directory
  // returning false with no error means the name was taken.
  for (int tried = 0; tried < kNamesTried && root_.empty() && !error; ++tried) {
    const std::filesystem::path candidate = temp / ("tamboro-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate, error)) root_ = candidate;
  }
  if (root_.empty()) {
    throw std::runtime_error("no folder for the test under " + Utf8(temp) + ": " +
                             (error ? error.message() : "every name tried was taken"));
  }
  // Built once here, so path_ + name in Write and Read always has its separator.
  path_ = Utf8(root_) + "/";
}

TestFolder::~TestFolder() { RemoveAll(root_); }

std::filesystem::path TestFolder::Native(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TestFolder::Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

void TestFolder::Write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path file = Native(path_ + name);
  std::filesystem::create_directories(file.parent_path());
  // The stream's result is not checked, so a file that cannot be written leaves no sign here.
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string TestFolder::Read(const std::string& name) const {
  std::ifstream in(Native(path_ + name), std::ios::binary);
  // A file that cannot be opened gives an empty string, because the iterators are then at their
  // end at once.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace tamboro::testing
