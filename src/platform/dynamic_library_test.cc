/*
 * Tests that a system library loads, finds cos but no unknown symbol, moves, and that a missing
 * library names itself in the reason.
 */
#include "platform/dynamic_library.h"

#include <gtest/gtest.h>

#include "platform/this_system.h"

namespace tamboro {
namespace {

// A library every process of the system can load, that exports cos.
const char* MathLibrary() { return ThisSystem() == System::kWindows ? "msvcrt.dll" : "libm.so.6"; }

TEST(DynamicLibraryTest, FindsExportedSymbolsAndNotOthers) {
  std::string error;
  std::optional<DynamicLibrary> libm = DynamicLibrary::Open(MathLibrary(), &error);
  ASSERT_TRUE(libm.has_value()) << error;
  using Cos = double (*)(double);
  auto cos = reinterpret_cast<Cos>(libm->Symbol("cos"));
  ASSERT_NE(cos, nullptr);
  EXPECT_DOUBLE_EQ(cos(0.0), 1.0);
  EXPECT_EQ(libm->Symbol("no_such_symbol_here"), nullptr);

  // The moved-from value holds null, so its Symbol gives null while the new one still finds cos.
  DynamicLibrary moved = std::move(*libm);
  EXPECT_EQ(libm->Symbol("cos"), nullptr);
  EXPECT_NE(moved.Symbol("cos"), nullptr);
}

TEST(DynamicLibraryTest, MissingLibraryGivesTheLoadersReason) {
  // Each reason must name the library, one name with a non-ASCII letter among them.
  for (const char* name : {"libtamboro_absent.so.9", "tamboro_\u00e4bsent.dll"}) {
    std::string error;
    EXPECT_FALSE(DynamicLibrary::Open(name, &error).has_value()) << name;
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace tamboro
