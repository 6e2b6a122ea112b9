#include "pc/cups_library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "support/fixture_image.h"

namespace vep {
namespace {

TEST(CupsLibrary, LoadsEveryFunctionOnceAndForAll) {
  std::string error;
  const pc::CupsLibrary* cups = pc::LoadCupsLibrary(error);
  ASSERT_NE(cups, nullptr) << error;
#define VEP_EXPECT_LOADED(name) EXPECT_NE(cups->name, nullptr) << #name;
  VEP_CUPS_FUNCTIONS(VEP_EXPECT_LOADED)
#undef VEP_EXPECT_LOADED
  EXPECT_EQ(pc::LoadCupsLibrary(error), cups);
  // The very library this test links, so its settings are the printer's too.
  EXPECT_EQ(cups->cupsServer, &::cupsServer);
}

// libcups pulls in two dozen libraries that a run printing to a file never needs.
TEST(CupsLibrary, TheProgramDoesNotLinkIt) {
  struct PipeClose {
    void operator()(FILE* f) const { pclose(f); }
  };
  std::unique_ptr<FILE, PipeClose> ldd(popen(("ldd " + test::Quote(VEP_BINARY)).c_str(), "r"));
  ASSERT_NE(ldd, nullptr);
  std::string libraries;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, ldd.get())) libraries.append(buf, n);
  EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("libcups"), std::string::npos) << libraries;
}

}  // namespace
}  // namespace vep
