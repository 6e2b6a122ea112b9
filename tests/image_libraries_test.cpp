/*
 * Checks that libarchive and libdsk are loaded at run time and not linked, and that the program
 * copes without them. The loaders are called in this process, both to check their function tables
 * and to learn where the library files lie; the last test then hides those files from a separate
 * run of the program.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "dsk_reader/dsk_library.h"
#include "images/archive_library.h"
#include "support/fixture_image.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

using test::Quote;

TEST(ImageLibraries, LoadEveryFunctionOnceAndForAll) {
  const pc::OpenResult<const pc::ArchiveLibrary&> archive = pc::LoadArchiveLibrary();
  ASSERT_TRUE(archive) << archive.Reason();
// The function list applies this macro to each name in it, so a function added to the list is
// checked here too.
#define VEP_EXPECT_LOADED(name) EXPECT_NE(archive->name, nullptr) << #name;
  VEP_ARCHIVE_FUNCTIONS(VEP_EXPECT_LOADED)
#undef VEP_EXPECT_LOADED
  EXPECT_EQ(pc::LoadArchiveLibrary().get(), archive.get());

  const pc::OpenResult<const dsk_reader::DskLibrary&> dsk = dsk_reader::LoadDskLibrary();
  ASSERT_TRUE(dsk) << dsk.Reason();
#define VEP_EXPECT_LOADED(name) EXPECT_NE(dsk->name, nullptr) << #name;
  VEP_DSK_FUNCTIONS(VEP_EXPECT_LOADED)
#undef VEP_EXPECT_LOADED
  EXPECT_EQ(dsk_reader::LoadDskLibrary().get(), dsk.get());
}

// libarchive alone pulls in eight compression, crypto and XML libraries; a run
// that reads raw images or folders needs none of them.
TEST(ImageLibraries, TheProgramLinksNeither) {
  // ldd also lists what the libraries themselves pull in, so an indirect link is caught as well.
  const std::string libraries = test::RunTool("ldd " + Quote(VEP_BINARY));
  // If ldd failed, its output would hold none of the names below and the test would pass for
  // nothing; finding libc shows that it worked.
  EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  for (const char* library : {"libarchive", "libdsk", "liblzma", "libxml2", "libicu"}) {
    EXPECT_EQ(libraries.find(library), std::string::npos) << library << " in\n" << libraries;
  }
}

// The file a loaded function comes from.
std::string FileOf(const void* function) {
  Dl_info info{};
  return ::dladdr(function, &info) != 0 && info.dli_fname ? info.dli_fname : "";
}

// Without the libraries the images they read are refused with a reason, and the
// others still read. Hiding an installed library takes a mount namespace of our own.
TEST(ImageLibraries, AMissingLibrarySaysWhichPackageReadsTheImage) {
  const std::string archive =
      FileOf(reinterpret_cast<const void*>(pc::LoadArchiveLibrary()->archive_read_new));
  const std::string dsk =
      FileOf(reinterpret_cast<const void*>(dsk_reader::LoadDskLibrary()->dsk_open));
  ASSERT_FALSE(archive.empty());
  ASSERT_FALSE(dsk.empty());
  if (test::RunTool("unshare -m true && echo yes || echo no") != "yes\n") {
    GTEST_SKIP() << "no mount namespace of our own here";
  }
  test::TempDir dir;
  // The images are made while libdsk can still be read, since dsktrans needs it. gzip -k keeps
  // disk.img for the run.
  test::RunTool(
      "cd " + Quote(dir.path()) +
      " && mkfs.fat -C disk.img 720 >/dev/null && echo hello > A.TXT && mcopy -i disk.img A.TXT ::"
      " && dsktrans -otype imd disk.img disk.imd >/dev/null && gzip -k disk.img");
  // An empty file bound over each library makes loading fail. The mounts exist only in the
  // namespace of this one shell and end with it.
  const std::string progress =
      test::RunTool("cd " + Quote(dir.path()) + " && unshare -m sh -c " +
                    Quote("mount --bind /dev/null " + Quote(archive) +
                          " && mount --bind /dev/null " + Quote(dsk) + " && " + Quote(VEP_BINARY) +
                          " --batch --printer=out.prn disk.imd disk.img.gz disk.img") +
                    " 2>&1 || true");
  // Each refusal skips one image only: the raw disk.img, last in line, is still read and printed.
  EXPECT_EQ(progress,
            "disk.imd: cannot be read (reading IMD images needs libdsk (Debian package libdsk4)); "
            "skipped\n"
            "disk.img.gz: cannot be read (reading archives and compressed images needs libarchive "
            "(Debian package libarchive13)); skipped\n"
            "disk.img: 1 file, 1 label\nvep: 1 label appended to out.prn (now 1 label)\n");
}

}  // namespace
}  // namespace vep
