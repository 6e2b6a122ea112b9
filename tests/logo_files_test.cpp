// Where the logo comes from when vep runs: the file the user names, the
// current folder's MYLOGO.TXT, the one installed with the program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/fixture_image.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

using test::File;

// Every test gets a fresh temporary folder holding a one-file disk image and a working folder
// without a logo. A test puts logo files in place, then Label() runs the real program as a
// separate process, and the test searches the printed bytes for each logo's text.
class LogoFiles : public ::testing::Test {
 protected:
  LogoFiles() {
    std::filesystem::create_directories(cwd_);
    disk_ = test::BuildImage(test::FixtureImage({File("A.TXT")}), dir_.path());
  }

  // The printer's bytes of one label of the disk, style 1 (logo, notes, files).
  std::string Label(const std::string& vep, const std::string& options, int* status = nullptr) {
    const std::string out = dir_ / "out.prn";
    // Some tests call Label() more than once, so without this a run that prints nothing would hand
    // back the labels of the run before.
    std::filesystem::remove(out);
    // The cd lasts only for this one shell, and HOME is the working folder too, which keeps the
    // tester's own home folder out of the result. The options go in unquoted so that they can hold
    // several words; a caller quotes any path inside them.
    const std::string command = "cd " + test::Quote(cwd_) + " && HOME=" + test::Quote(cwd_) + " " +
                                test::Quote(vep) + " --batch " + options +
                                " --printer=" + test::Quote(out) + " " + test::Quote(disk_) +
                                " 2>" + test::Quote(dir_ / "err");
    const int raw = std::system(command.c_str());
    // std::system gives a wait status, not the exit code. A program ended by a signal has no exit
    // code and is reported as -1.
    if (status != nullptr) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return test::FileBytes(out);
  }

  static void Logo(const std::string& path, const std::string& line) {
    test::WriteFile(path, "\"" + line + "\"\r\n");
  }

  // Must stay declared before cwd_, whose initializer already uses it.
  test::TempDir dir_;
  std::string cwd_ = dir_ / "work";
  std::string disk_;
};

TEST_F(LogoFiles, TheNamedFileComesBeforeTheCurrentFolders) {
  Logo(cwd_ + "/MYLOGO.TXT", "THE LOCAL LOGO");
  Logo(dir_ / "mine.txt", "MY OWN LOGO");
  // This run proves that the local logo is found, so its absence from the next run is the work of
  // --logo.
  EXPECT_NE(Label(VEP_BINARY, "").find("THE LOCAL LOGO"), std::string::npos);
  const std::string named = Label(VEP_BINARY, "--logo=" + test::Quote(dir_ / "mine.txt"));
  EXPECT_NE(named.find("MY OWN LOGO"), std::string::npos);
  EXPECT_EQ(named.find("THE LOCAL LOGO"), std::string::npos);

  // The local MYLOGO.TXT is still there, so a logo named in a configuration file has to win over
  // it as well.
  test::WriteFile(cwd_ + "/vep.conf", "logo = " + (dir_ / "mine.txt") + "\n");
  EXPECT_NE(Label(VEP_BINARY, "--config=vep.conf").find("MY OWN LOGO"), std::string::npos);
}

TEST_F(LogoFiles, TheInstalledLogoIsReadWhenTheCurrentFolderHasNone) {
  const std::string prefix = dir_ / "prefix";
  std::filesystem::create_directories(prefix + "/bin");
  std::filesystem::create_directories(prefix + "/share/vep");
  // The program runs from a copy because nothing else tells it the prefix: it has to find
  // ../share/vep from where its own binary lies.
  std::filesystem::copy_file(VEP_BINARY, prefix + "/bin/vep");
  Logo(prefix + "/share/vep/MYLOGO.TXT", "THE INSTALLED LOGO");

  EXPECT_NE(Label(prefix + "/bin/vep", "").find("THE INSTALLED LOGO"), std::string::npos);
  Logo(cwd_ + "/MYLOGO.TXT", "THE LOCAL LOGO");
  const std::string local = Label(prefix + "/bin/vep", "");
  EXPECT_NE(local.find("THE LOCAL LOGO"), std::string::npos);
  EXPECT_EQ(local.find("THE INSTALLED LOGO"), std::string::npos);
}

TEST_F(LogoFiles, ALogoFileThatIsNotThereIsRefusedAtStart) {
  int status = 0;
  EXPECT_EQ(Label(VEP_BINARY, "--logo=nothing.txt", &status), "");
  EXPECT_EQ(status, 2);
  // The whole error output is compared, so one extra message would fail the test too.
  EXPECT_EQ(test::FileBytes(dir_ / "err"),
            "vep: logo file nothing.txt: no such file or directory\n");
}

}  // namespace
}  // namespace vep
