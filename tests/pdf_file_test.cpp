/*
 * Checks which paths are accepted as the target of a PDF and how a finished PDF takes its place
 * there. PdfTargetProblem returns an empty string for a usable path and otherwise a full message.
 * PdfFile gives an output whose Deliver writes the bytes and throws PreviewError with the same
 * wording when the target is refused. The tests run on real files, links and FIFOs in a temporary
 * folder, and some depend on whether the process is root.
 */
#include "preview/pdf_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "preview/preview_error.h"
#include "support/temp_dir.h"

namespace vep::preview {
namespace {

namespace fs = std::filesystem;

// Uses lstat, so a symbolic link is reported as itself and not as the file it leads to. The result
// holds the file type bits as well as the permissions.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode;
}

// What check gives when a user who is not root runs it: root may write every
// file, so under root it runs in a child as the user nobody.
std::string AsAUser(const std::function<std::string()>& check) {
  if (::geteuid() != 0) return check();
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    // The group must go first: once the user id is no longer root's, setgid would be refused. A
    // child that cannot change over exits with 1, which the parent reports as a failure.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
    const std::string answer = check();
    // The answer travels back through the pipe because the child's memory is its own. The child
    // then leaves by _exit, so it neither returns into the test nor runs the destructors that
    // would remove the shared temporary folder.
    const bool written =
        ::write(pipe_ends[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(pipe_ends[1]);
  std::string answer;
  char buffer[256];
  // Reading ends at end of file, which comes only when no write end is open; that is why the
  // parent closes its own copy first.
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the user's check did not run";
  return answer;
}

TEST(PdfTarget, ANewNameOrAWritableFileTakesAPdfAndNothingElseDoes) {
  test::TempDir dir;
  test::WriteFile(dir / "old.pdf", "old");
  test::WriteFile(dir / "elsewhere.pdf", "precious");
  fs::create_symlink(dir / "elsewhere.pdf", dir / "link.pdf");
  // The link's target does not exist, so a check that followed links would take this for a new
  // name.
  fs::create_symlink(dir / "nowhere.pdf", dir / "dangling.pdf");
  ASSERT_EQ(::mkfifo((dir / "fifo.pdf").c_str(), 0600), 0);
  fs::create_directory(dir / "folder.pdf");
  const struct {
    std::string path;
    std::string problem;
  } cases[] = {
      {dir / "new.pdf", ""},
      {dir / "old.pdf", ""},
      {dir / "link.pdf", "it would replace a symbolic link"},
      {dir / "dangling.pdf", "it would replace a symbolic link"},
      {dir / "fifo.pdf", "it would replace a FIFO"},
      {dir / "folder.pdf", "it is a directory"},
      {"/dev/null", "it would replace a device"},
      {dir / "missing/new.pdf", "there is no directory " + dir / "missing"},
      {dir / "old.pdf/new.pdf", "there is no directory " + dir / "old.pdf"},
  };
  for (const auto& c : cases) {
    const std::string problem = PdfTargetProblem(c.path);
    if (c.problem.empty()) {
      EXPECT_EQ(problem, "") << c.path;
    } else {
      // The expected text is the whole message, so the path and the reason are both pinned.
      EXPECT_EQ(problem, "the PDF " + c.path + " cannot be made: " + c.problem);
    }
  }
  // Asking about a target must leave it as it was: the FIFO and the device are still there.
  EXPECT_TRUE(S_ISFIFO(ModeOf(dir / "fifo.pdf")));
  EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
}

TEST(PdfTarget, AFileOrAFolderTheUserMayNotWriteTakesNoPdf) {
  test::TempDir dir;
  // Mode 0755 lets the user nobody enter the folder and look up names but not create any.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_read |
                                  fs::perms::others_exec | fs::perms::group_read |
                                  fs::perms::group_exec);
  test::WriteFile(dir / "read-only.pdf", "keep");
  fs::permissions(dir / "read-only.pdf", fs::perms::owner_read | fs::perms::others_read);
  EXPECT_EQ(AsAUser([&] { return PdfTargetProblem(dir / "read-only.pdf"); }),
            "the PDF " + dir / "read-only.pdf" +
                " cannot be made: it would replace a file you may not write");
  EXPECT_EQ(AsAUser([&] { return PdfTargetProblem(dir / "new.pdf"); }),
            "the PDF " + dir / "new.pdf" + " cannot be made: you may not write in the directory " +
                dir.path());
  EXPECT_EQ(test::FileBytes(dir / "read-only.pdf"), "keep");
}

TEST(PdfFile, APdfReplacesAFileWholeAndKeepsItsMode) {
  test::TempDir dir;
  const std::string pdf = dir / "labels.pdf";
  test::WriteFile(pdf, "old");
  ::chmod(pdf.c_str(), 0640);
  // Someone's file by the name the new one would first take is left alone.
  test::WriteFile(pdf + ".part", "not ours");
  PdfFile(pdf)->Deliver("%PDF-1.5 new");
  EXPECT_EQ(test::FileBytes(pdf), "%PDF-1.5 new");
  // The new bytes arrive in another file that is renamed into place, so the old file's mode has to
  // be carried over to it.
  EXPECT_EQ(ModeOf(pdf) & 0777, 0640u);
  EXPECT_EQ(test::FileBytes(pdf + ".part"), "not ours");
  EXPECT_FALSE(fs::exists(pdf + ".part-1")) << "renamed over the PDF";
  PdfFile(dir / "new.pdf")->Deliver("%PDF-1.5");
  EXPECT_EQ(test::FileBytes(dir / "new.pdf"), "%PDF-1.5");
}

TEST(PdfFile, RunByRootAUsersPdfStaysTheUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a file to another user";
  test::TempDir dir;
  const std::string pdf = dir / "labels.pdf";
  test::WriteFile(pdf, "old");
  // Gives the old file to another user and group, so a replacement left as root's would show in
  // the ids below.
  ASSERT_EQ(::chown(pdf.c_str(), 65534, 65534), 0);
  PdfFile(pdf)->Deliver("%PDF-1.5 new");
  struct stat info {};
  ASSERT_EQ(::stat(pdf.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
}

// The name is checked again at every PDF: a link put there since the last
// one is refused, and the file it leads to is not touched.
TEST(PdfFile, ANameThatBecameALinkIsNotReplaced) {
  test::TempDir dir;
  const std::string pdf = dir / "labels.pdf";
  test::WriteFile(dir / "precious.txt", "precious");
  // One output serves both deliveries, so the second refusal comes from a check made in Deliver,
  // not when the output was made.
  const std::unique_ptr<PdfOutput> output = PdfFile(pdf);
  output->Deliver("%PDF-1.5 one");
  fs::remove(pdf);
  fs::create_symlink(dir / "precious.txt", pdf);
  try {
    output->Deliver("%PDF-1.5 two");
    ADD_FAILURE() << "delivered over a link";
  } catch (const PreviewError& e) {
    EXPECT_EQ(std::string(e.what()),
              "the PDF " + pdf + " cannot be made: it would replace a symbolic link");
  }
  EXPECT_TRUE(fs::is_symlink(pdf));
  EXPECT_EQ(test::FileBytes(dir / "precious.txt"), "precious");
  // A refused delivery leaves no partial file behind.
  EXPECT_FALSE(fs::exists(pdf + ".part"));
}

}  // namespace
}  // namespace vep::preview
