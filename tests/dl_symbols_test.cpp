/*
 * Checks the loading of shared libraries into a table of function pointers, with the C maths
 * library as the subject. LoadLibraries gets the files, a prefix for its message and a resolver
 * that fills the table. The result gives either the full table or no table and a reason.
 */
#include "base/dl_symbols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vep {
namespace {

struct MathLibrary {
  double (*cos)(double) = nullptr;
  double (*other)(double) = nullptr;
};

constexpr pc::LibraryFile kMath = {"libm.so.6", "libm (Debian package libc6)"};
constexpr pc::LibraryFile kNowhere = {"libvep-nowhere.so.0", "nowhere (no package)"};

// Resolves cos and one other name, which may not be there.
auto Resolve(const char* other) {
  // Handles come in the order of the files. Only the first is used, so a second library matters
  // just for whether it opens.
  return [other](const auto& handles, MathLibrary& library, std::string& missing) {
    pc::ResolveSymbol(handles[0], "cos", library.cos, missing);
    pc::ResolveSymbol(handles[0], other, library.other, missing);
  };
}

TEST(LoadLibraries, GivesTheWholeTable) {
  const auto loaded =
      pc::LoadLibraries<MathLibrary>(std::array{kMath}, "libm lacks ", Resolve("sin"));
  const pc::OpenResult<const MathLibrary&> math = loaded.Get();
  ASSERT_TRUE(math) << math.Reason();
  // cos(0) is 1 and sin(0) is 0, so the two values also show that the pointers were not swapped.
  EXPECT_EQ(math->cos(0.0), 1.0);
  EXPECT_EQ(math->other(0.0), 0.0);
  EXPECT_EQ(math.Reason(), "");
}

TEST(LoadLibraries, SaysWhyThereIsNoTable) {
  struct Case {
    const char* what;
    pc::LibraryFile first;
    pc::LibraryFile second;
    const char* other;
    const char* why;
  };
  const Case cases[] = {
      {"a library not installed", kNowhere, kMath, "sin", "nowhere (no package)"},
      {"the second not installed", kMath, kNowhere, "sin", "nowhere (no package)"},
      {"functions not there", kMath, kMath, "vep_no_such_function",
       "libm lacks vep_no_such_function"},
  };
  for (const Case& c : cases) {
    const auto loaded = pc::LoadLibraries<MathLibrary>(std::array{c.first, c.second}, "libm lacks ",
                                                       Resolve(c.other));
    const pc::OpenResult<const MathLibrary&> math = loaded.Get();
    EXPECT_FALSE(math) << c.what;
    // One missing function withholds the whole table, although cos was found. The reason is then
    // the prefix and the function's name; for a library that does not open, it is the description
    // from its LibraryFile.
    EXPECT_EQ(math.get(), nullptr) << c.what;
    EXPECT_EQ(math.Reason(), c.why) << c.what;
  }
}

}  // namespace
}  // namespace vep
