#pragma once
// A library loaded by name when first needed, and its functions found by
// name: what the tables of libsndfile's, libsoxr's and libebur128's calls
// are filled from where libraries are shared (the *_loaded.cc files).
//
//   void Fill(LoadedFunctions& lib, SoxrFunctions& table) {
//     lib.Find("soxr_create", &table.create);   // each function
//   }
//   const SoxrFunctions* Soxr(std::string* error) {
//     return LoadOnce<SoxrFunctions, Fill>("libsoxr.so.0", "libsoxr", error);
//   }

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

// The table, filled by Fill from the library loaded by the first caller,
// once for the process (safe from any thread); null, with the reason, when
// the library or one of its functions is missing.
template <typename Table, void (*Fill)(LoadedFunctions&, Table&)>
const Table* LoadOnce(const char* file, const char* name, std::string* error) {
  struct Loaded {
    LoadedFunctions library;
    Table table{};
    Loaded(const char* f, const char* n) : library(f, n) { Fill(library, table); }
  };
  // Kept for the process and never unloaded: a library closed at exit
  // would take with it the memory it still points to, and its users may
  // run until the last moment (a writing thread, a handler).
  static const Loaded* const loaded = new Loaded(file, name);
  if (!loaded->library.error().empty()) {
    *error = loaded->library.error();
    return nullptr;
  }
  return &loaded->table;
}

}  // namespace tamboro
