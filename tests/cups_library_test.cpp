#include "host/cups_library.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fixture_image.h"

namespace vep {
namespace {

TEST(CupsLibrary, LoadsEveryFunctionOnceAndForAll) {
  const pc::OpenResult<const pc::CupsLibrary&> cups = pc::LoadCupsLibrary();
  ASSERT_TRUE(cups) << cups.Reason();
#define VEP_EXPECT_LOADED(name) EXPECT_NE(cups->name, nullptr) << #name;
  VEP_CUPS_FUNCTIONS(VEP_EXPECT_LOADED)
#undef VEP_EXPECT_LOADED
  EXPECT_EQ(pc::LoadCupsLibrary().get(), cups.get());
  // The very library this test links, so its settings are the printer's too.
  EXPECT_EQ(cups->cupsServer, &::cupsServer);
}

// libcups pulls in two dozen libraries that a run printing to a file never needs.
TEST(CupsLibrary, TheProgramDoesNotLinkIt) {
  const std::string libraries = test::RunTool("ldd " + test::Quote(VEP_BINARY));
  EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("libcups"), std::string::npos) << libraries;
}

}  // namespace
}  // namespace vep
