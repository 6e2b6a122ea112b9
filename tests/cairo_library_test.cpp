#include "preview/cairo_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fixture_image.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

using test::Quote;

TEST(CairoLibrary, LoadsEveryFunctionOnceAndForAll) {
  const pc::OpenResult<const preview::CairoLibrary&> cairo = preview::LoadCairoLibrary();
  ASSERT_TRUE(cairo) << cairo.Reason();
#define VEP_EXPECT_LOADED(name) EXPECT_NE(cairo->name, nullptr) << #name;
  VEP_CAIRO_FUNCTIONS(VEP_EXPECT_LOADED)
  VEP_FONTCONFIG_FUNCTIONS(VEP_EXPECT_LOADED)
#undef VEP_EXPECT_LOADED
  EXPECT_EQ(preview::LoadCairoLibrary().get(), cairo.get());
}

// cairo pulls in pixman, FreeType and the X libraries, which every start would
// load though only a PDF or a sheet needs them.
TEST(CairoLibrary, TheProgramsLinkNone) {
  for (const char* program : {VEP_BINARY, VEP_PREVIEW_BINARY}) {
    const std::string libraries = test::RunTool("ldd " + Quote(program));
    EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    for (const char* library :
         {"libcairo", "libfontconfig", "libfreetype", "libpixman", "libX11", "libxcb"}) {
      EXPECT_EQ(libraries.find(library), std::string::npos) << library << " in " << program << ":\n"
                                                            << libraries;
    }
  }
}

// The file a loaded function comes from.
std::string FileOf(const void* function) {
  Dl_info info{};
  return ::dladdr(function, &info) != 0 && info.dli_fname ? info.dli_fname : "";
}

// Without cairo a printer that draws is refused at start, naming the package;
// one that prints bytes still works. Hiding an installed library takes a
// mount namespace of our own.
TEST(CairoLibrary, AMissingLibraryIsReportedAtStart) {
  const pc::OpenResult<const preview::CairoLibrary&> cairo = preview::LoadCairoLibrary();
  ASSERT_TRUE(cairo) << cairo.Reason();
  const std::string library = FileOf(reinterpret_cast<const void*>(cairo->cairo_create));
  ASSERT_FALSE(library.empty());
  if (test::RunTool("unshare -m true && echo yes || echo no") != "yes\n") {
    GTEST_SKIP() << "no mount namespace of our own here";
  }
  test::TempDir dir;
  test::RunTool("cd " + Quote(dir.path()) + " && mkdir disk && echo hello > disk/A.TXT");
  auto without_cairo = [&](const std::string& arguments) {
    return test::RunTool("cd " + Quote(dir.path()) + " && unshare -m sh -c " +
                         Quote("mount --bind /dev/null " + Quote(library) + " && " +
                               Quote(VEP_BINARY) + " --batch " + arguments + " disk </dev/null") +
                         " 2>&1; echo \"exit $?\"");
  };
  EXPECT_EQ(without_cairo("--printer=pdf:out.pdf"),
            "vep: drawing PDF needs libcairo (Debian package libcairo2)\nexit 2\n");
  EXPECT_EQ(without_cairo("'--stock=Avery 5160' --printer=png:sheets"),
            "vep: drawing sheet pictures needs libcairo (Debian package libcairo2)\nexit 2\n");
  EXPECT_EQ(without_cairo("--printer=png:labels"),
            "disk: 1 file, 1 label\nvep: 1 label printed to labels\nexit 0\n");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path()) / "out.pdf"));
}

}  // namespace
}  // namespace vep
