#pragma once
// A library loaded by name when first needed, and its functions found by
// name: what the tables of libsndfile's, libsoxr's and libebur128's calls
// are filled from where libraries are shared (the *_loaded.cc files).
//
//   LoadedFunctions lib("libsoxr.so.0", "libsoxr");
//   lib.Find("soxr_create", &table.create);   // each function
//   if (!lib.error().empty()) ... the library or a function is missing ...

#include <optional>
#include <string>

#include "platform/dynamic_library.h"

namespace tamboro {

class LoadedFunctions {
 public:
  // `file` as the system names it; `name` as messages say it.
  LoadedFunctions(const char* file, const char* name) : file_(file), name_(name) {
    std::string why;
    library_ = DynamicLibrary::Open(file_, &why);
    if (!library_) error_ = name_ + " (" + file_ + ") cannot be loaded: " + why;
  }

  // Sets *function to the library's `symbol`; the first one missing is the error.
  template <typename Function>
  void Find(const char* symbol, Function* function) {
    *function = library_ ? reinterpret_cast<Function>(library_->Symbol(symbol)) : nullptr;
    if (*function == nullptr && error_.empty()) error_ = name_ + " (" + file_ + ") has no " + symbol;
  }

  // Empty when the library and every function asked for were found.
  const std::string& error() const { return error_; }

 private:
  std::string file_;
  std::string name_;
  std::optional<DynamicLibrary> library_;
  std::string error_;
};

}  // namespace tamboro
