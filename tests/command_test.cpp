// Runs the vep program as a shell would, for what coreutils users expect of
// a command: its help, version, usage errors and write errors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixture_image.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

// The status is the exit code, or -1 if the shell that ran the command did not exit normally.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// gtest makes a new fixture for each test, so each has a folder of its own. The commands run
// inside it, which is why relative names in their arguments mean files of this folder.
class Command : public ::testing::Test {
 protected:
  // Runs vep with these arguments (shell words), standard output to out_to.
  Outcome Vep(const std::string& args, const std::string& out_to = "") {
    // Outcome.out is read from the file "out" whatever out_to says, so it tells nothing about a
    // run whose output went elsewhere.
    const std::string out = out_to.empty() ? dir_ / "out" : out_to;
    // args goes in unquoted, so a test can pass several words, its own quotes or a command
    // substitution; a path put into it needs test::Quote. Standard input is /dev/null, so a run
    // that reads it gets end of file and does not wait for keys.
    const std::string command = "cd " + test::Quote(dir_.path()) + " && " +
                                test::Quote(VEP_BINARY) + " " + args + " </dev/null >" + out +
                                " 2>" + test::Quote(dir_ / "err");
    // std::system returns a wait status and not the exit code: on Linux an exit with 2 comes back
    // as 512, which WEXITSTATUS turns into 2.
    const int raw = std::system(command.c_str());
    return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::FileBytes(dir_ / "out"),
                   test::FileBytes(dir_ / "err")};
  }
  test::TempDir dir_;
};

TEST_F(Command, HelpFitsEightyColumnsAndNamesEveryPrinter) {
  const Outcome help = Vep("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(Vep("-h").out, help.out);
  std::istringstream lines(help.out);
  // getline drops the newline, so a line may have at most 79 bytes.
  for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
  for (const char* form : {"FILE", "DEVICE", "lp:QUEUE", "png:DIR", "VEP_PRINTER"}) {
    EXPECT_NE(help.out.find(form), std::string::npos) << form;
  }
}

TEST_F(Command, VersionGivesCopyrightAndLicence) {
  const Outcome version = Vep("-V");
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 can match only at the very start, so this asks whether the output begins
  // with the text. The same form is used for messages that have more lines after them. VEP_VERSION
  // must be a string literal, as it is joined to its neighbours at compile time.
  EXPECT_EQ(version.out.rfind("vep " VEP_VERSION "\nCopyright (C) ", 0), 0u) << version.out;
  EXPECT_NE(version.out.find("NO WARRANTY"), std::string::npos);
  EXPECT_EQ(Vep("--version").out, version.out);
}

TEST_F(Command, StockListPrintsTheStocksDisketteLabelsFirst) {
  const Outcome list = Vep("--stock=list");
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out.rfind("tractor ", 0), 0u) << list.out;
  // A list without Avery 5196 fails here too, since find then gives npos, the largest value there
  // is.
  EXPECT_LT(list.out.find("Avery 5196"), list.out.find("Hama 50465")) << list.out;
  // Nothing on standard error but a line for each template of the database
  // that is left out (Zweckform 3490 has x0="").
  std::istringstream err(list.err);
  for (std::string line; std::getline(err, line);) {
    EXPECT_EQ(line.rfind("vep: the template '", 0), 0u) << line;
    EXPECT_NE(line.find("' cannot be used: "), std::string::npos) << line;
  }
}

// Avery 5196's other names are built in; a gLabels database that has them
// too, if installed, gives them no second line.
TEST_F(Command, StockListNamesTheOtherNamesOfAvery5196OnceEach) {
  const Outcome list = Vep("--stock=list");
  EXPECT_EQ(list.status, 0) << list.err;
  for (const std::string name :
       {"Worldlabel WL-225", "SheetLabels SL121", "Meritline 177-009-001"}) {
    // The newline before and the space after make this match a whole name at the start of a line,
    // and not the same words in a description. The first line of the list has no newline before
    // it, but that line belongs to the tractor stock.
    const std::size_t at = list.out.find("\n" + name + " ");
    ASSERT_NE(at, std::string::npos) << name << "\n" << list.out;
    EXPECT_EQ(list.out.find("\n" + name + " ", at + 1), std::string::npos) << name;
    const std::size_t other = list.out.find("Address");  // the first stock for no diskettes
    // The order is compared only if the list has such a stock at all.
    if (other != std::string::npos) {
      EXPECT_LT(at, other) << "with the diskette labels";
    }
  }
}

TEST_F(Command, StockListOfAWordShowsOnlyTheStocksThatHoldIt) {
  const Outcome list = Vep("--stock=list=SL121");
  EXPECT_EQ(list.status, 0) << list.err;
  // The whole text is compared, so this also fixes the widths of the columns and the place where a
  // long description goes on in the next line.
  EXPECT_EQ(list.out,
            "SheetLabels SL121      US Letter      9 labels 69.8x69.8mm Diskette labels, as\n"
            "                                                           Avery 5196\n");
  const Outcome none = Vep("--stock=list=no-such-word");
  // A search that finds nothing ends with 1, while a refused option ends with 2.
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "vep: no stock's name or description holds 'no-such-word'\n");
}

// A gLabels user's own templates are stocks too, and a template file names
// one directly; a template with a field that is no length is left out, with
// one line saying so where it matters.
TEST_F(Command, AUsersOwnTemplatesAndTemplateFiles) {
  // With XDG_CONFIG_HOME set to the config folder, this is where the program looks for the user's
  // own templates.
  const std::string folder = dir_ / "config/libglabels/templates";
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/mine.template";
  test::WriteFile(file, R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Mine" part="D1" size="A4" description="My diskette labels">
    <Label-rectangle id="0" width="70mm" height="70mm">
      <Layout nx="2" ny="3" x0="10mm" y0="10mm" dx="80mm" dy="80mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Mine" part="Bad" size="A4" description="Broken">
    <Label-rectangle id="0" width="70mm" height="70mm">
      <Layout nx="1" ny="1" x0="" y0="10mm"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>)");
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // The value is copied because setenv may make the pointer from getenv invalid. Whether it was
  // null is remembered as well, since an unset variable has to be unset again and not left empty.
  const std::string kept = saved != nullptr ? saved : "";
  // The programs inherit this variable, so the two runs that rely on the folder must come before
  // it is put back. The later runs name the template file themselves.
  setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  const Outcome list = Vep("--stock=list=mine");
  const Outcome bad = Vep("--stock='Mine Bad' --printer=pdf:a.pdf");
  saved != nullptr ? setenv("XDG_CONFIG_HOME", kept.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out,
            "Mine D1                A4             6 labels 70x70mm     My diskette labels\n");
  const std::string left_out =
      "the template 'Mine Bad' of '" + file + "' cannot be used: a Layout's x0=\"\" is no length";
  EXPECT_EQ(list.err, "vep: " + left_out + "\n");
  // In a list the broken template costs one line and the status stays 0; asked for by name, it
  // stops the run.
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err.rfind("vep: " + left_out + "\n", 0), 0u) << bad.err;

  std::filesystem::create_directory(dir_ / "DISK");
  test::WriteFile(dir_ / "DISK/A.TXT", "x");
  const Outcome first = Vep("--batch --stock=" + test::Quote(file) + " --printer=pdf:a.pdf DISK");
  EXPECT_EQ(first.status, 0) << first.err;
  // The layout of 2 by 3 makes 6 labels to a sheet. The one disk takes the first, which leaves 5
  // and makes 2 the next free place.
  EXPECT_NE(first.err.find("\nvep: Mine D1: 5 labels of this sheet left; --first=2 uses them\n"),
            std::string::npos)
      << first.err;
  // What follows the # picks a template of the file by brand and part. This file has Mine D1 and
  // Mine Bad, but no Mine D2.
  const Outcome named = Vep("--stock=" + test::Quote(file + "#Mine D2") + " --printer=pdf:a.pdf");
  EXPECT_EQ(named.status, 2);
  EXPECT_EQ(
      named.err.rfind("vep: '" + file + "' holds no rectangular template named 'Mine D2'\n", 0), 0u)
      << named.err;
}

TEST_F(Command, AWordThatIsNoOptionIsRefusedBeforeAnythingRuns) {
  // Besides two unknown options, these are an option without the value it needs and a known letter
  // with something more behind it.
  for (const char* args : {"-x", "--colour", "--drive-a", "-h-"}) {
    const Outcome run = Vep(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_EQ(run.err.rfind("vep: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("\nTry 'vep --help' for more information.\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "") << args;
  }
  // An ifstream is false if its file could not be opened, so this checks that there is no such
  // file.
  EXPECT_FALSE(std::ifstream(dir_ / "lpt1.prn")) << "nothing is printed";
}

TEST_F(Command, AFailedWriteToStandardOutputIsAnError) {
  std::filesystem::create_directory(dir_ / "disk");
  test::WriteFile(dir_ / "disk/README.TXT", "");
  // A catalogue larger than the output's buffer fails as it is written, not
  // when it is flushed at the end; the reason must not be lost on the way.
  std::filesystem::create_directory(dir_ / "many");
  for (int i = 0; i < 200; ++i) {
    test::WriteFile(dir_ / ("many/F" + std::to_string(i) + ".TXT"), "");
  }
  for (const char* args : {"--help", "--version", "--drive-a=disk --survey=A",
                           "--drive-a=many --survey=A --format=json"}) {
    // /dev/full can be opened, but each write to it fails with ENOSPC, whose text ends the message
    // expected below.
    const Outcome run = Vep(args, "/dev/full");
    EXPECT_EQ(run.status, 1) << args;
    EXPECT_EQ(run.err, "vep: write error: No space left on device\n") << args;
  }
}

TEST_F(Command, ADashPrinterIsStandardOutputInABatchOnly) {
  std::filesystem::create_directory(dir_ / "disk");
  test::WriteFile(dir_ / "disk/README.TXT", "");
  // The label printed to a named file comes first, as its bytes are what both kinds of standard
  // output are compared with.
  const Outcome file = Vep("--batch --printer=labels.prn disk");
  ASSERT_EQ(file.status, 0) << file.err;
  const std::string label = test::FileBytes(dir_ / "labels.prn");
  // Without this, an empty label would make the comparisons below pass with nothing printed.
  ASSERT_FALSE(label.empty());

  const std::string pipe = "cd " + test::Quote(dir_.path()) + " && " + test::Quote(VEP_BINARY) +
                           " --batch --printer=- disk 2>piped.err | cat >piped.out";
  // The status of a pipeline is that of its last command, here cat. A failure of vep shows only in
  // the bytes and the message checked next.
  EXPECT_EQ(std::system(pipe.c_str()), 0);
  EXPECT_EQ(test::FileBytes(dir_ / "piped.out"), label);
  EXPECT_NE(test::FileBytes(dir_ / "piped.err").find("1 label printed to /dev/stdout"),
            std::string::npos)
      << test::FileBytes(dir_ / "piped.err");
  // Vep sends standard output to a regular file, where the run above had a pipe; the bytes must be
  // the same on both.
  const Outcome to_file = Vep("--batch --printer=- disk");
  EXPECT_EQ(to_file.out, label) << to_file.err;
  EXPECT_FALSE(std::ifstream(dir_ / "-")) << "no file named -";

  const Outcome screen = Vep("--printer=-");
  EXPECT_EQ(screen.status, 2);
  EXPECT_NE(screen.err.find("--printer=- goes only with --batch"), std::string::npos) << screen.err;
}

// A printer file that cannot take the labels is found out at start, not after
// they were composed for it. Root may write any file, so as root the program
// runs as nobody.
TEST_F(Command, APrinterFileThatCannotBeWrittenIsRefusedAtStart) {
  std::filesystem::create_directories(dir_ / "disk");
  std::filesystem::create_directories(dir_ / "locked");
  test::WriteFile(dir_ / "disk/README.TXT", "");
  test::WriteFile(dir_ / "read-only.prn", "");
  // Everybody may enter and write the folder, so that a run under another user is stopped by the
  // file being tested and not by the folder around it.
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
  // Neither the owner nor another user may write this file, so it refuses an ordinary user who
  // runs the tests as well as the user 65534 that root changes to.
  std::filesystem::permissions(dir_ / "read-only.prn", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::others_read);
  std::filesystem::permissions(dir_ / "locked", std::filesystem::perms::owner_all);
  ASSERT_EQ(::mkfifo((dir_ / "read-only.fifo").c_str(), 0400), 0);
  // Clearing the groups matters as well: the process would otherwise keep its supplementary
  // groups, and these could still give it access.
  const std::string as_user =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  struct Case {
    const char* printer;
    // The words differ with the case: what exists cannot be written, what is still to be created
    // cannot be made, and a FIFO is called a printer and not a printer file.
    const char* error;
  } cases[] = {
      {"read-only.prn",
       "vep: the printer file read-only.prn cannot be written: permission denied\n"},
      {"locked/new.prn",
       "vep: the printer file locked/new.prn cannot be made: permission denied\n"},
      {"read-only.fifo", "vep: the printer read-only.fifo cannot be written: permission denied\n"},
  };
  for (const Case& c : cases) {
    // The command is put together here and not by Vep, because as_user has to stand directly
    // before the program.
    const std::string command = "cd " + test::Quote(dir_.path()) + " && " + as_user +
                                test::Quote(VEP_BINARY) + " --batch --printer=" + c.printer +
                                " disk 2>err";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << c.printer;
    // The whole of standard error is compared, so the refusal must be the only thing said.
    EXPECT_EQ(test::FileBytes(dir_ / "err"), c.error);
  }
  // The file was empty before, so a single byte here would mean that something was printed to it.
  EXPECT_EQ(test::FileBytes(dir_ / "read-only.prn"), "");
}

// A catalogue that cannot be written is refused at start, as a printer file
// is: no disk is read and no label printed for it. Root may write any file,
// so as root the program runs as nobody.
TEST_F(Command, ACatalogueThatCannotBeWrittenIsRefusedAtStart) {
  std::filesystem::create_directories(dir_ / "disk");
  std::filesystem::create_directories(dir_ / "locked");
  std::filesystem::create_directories(dir_ / "folder.json");
  test::WriteFile(dir_ / "disk/README.TXT", "");
  test::WriteFile(dir_ / "read-only.csv", "kept\n");
  test::WriteFile(dir_ / "words.sqlite", "not a database at all, just some words\n");
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
  std::filesystem::permissions(dir_ / "read-only.csv", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::others_read);
  // Everybody may write this file, so its contents alone can be the reason for refusing it. The
  // reason given, "file is not a database", is SQLite's own text for a file without its header.
  std::filesystem::permissions(dir_ / "words.sqlite", std::filesystem::perms::all);
  std::filesystem::permissions(dir_ / "locked", std::filesystem::perms::owner_all);
  const std::string as_user =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  struct Case {
    const char* catalogue;
    // Permission is only one reason among these: a missing folder, a directory with the
    // catalogue's name and a file of another kind are refused at the same point.
    const char* error;
  } cases[] = {
      {"missing/all.csv",
       "vep: the catalogue missing/all.csv cannot be made: there is no directory missing\n"},
      {"folder.json", "vep: the catalogue folder.json is a directory\n"},
      {"read-only.csv", "vep: the catalogue read-only.csv cannot be written: permission denied\n"},
      {"locked/new.sqlite",
       "vep: the catalogue locked/new.sqlite cannot be made: permission denied\n"},
      {"words.sqlite", "vep: cannot write the catalogue words.sqlite: file is not a database\n"},
  };
  for (const Case& c : cases) {
    const std::string command =
        "cd " + test::Quote(dir_.path()) + " && " + as_user + test::Quote(VEP_BINARY) +
        " --batch --printer=labels.prn --catalog=" + c.catalogue + " disk 2>err";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << c.catalogue;
    EXPECT_EQ(test::FileBytes(dir_ / "err"), c.error);
    // labels.prn must not be there at all after a refusal, not even empty.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "labels.prn")) << c.catalogue;
  }
  // Both files existed before the runs and must come through the refusals byte for byte.
  EXPECT_EQ(test::FileBytes(dir_ / "read-only.csv"), "kept\n");
  EXPECT_EQ(test::FileBytes(dir_ / "words.sqlite"), "not a database at all, just some words\n");
}

// --find and --duplicates on a catalogue that cannot be opened say why, as
// every file that cannot be opened does.
TEST_F(Command, AQueryOfACatalogueThatCannotBeOpenedSaysWhy) {
  test::WriteFile(dir_ / "locked.sqlite", "");
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
  // With no permission bits at all, an owner who is not root is refused as well.
  std::filesystem::permissions(dir_ / "locked.sqlite", std::filesystem::perms::none);
  const std::string as_user =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const std::pair<const char*, const char*> cases[] = {
      {"locked.sqlite", "vep: locked.sqlite: cannot open: permission denied\n"},
      {"missing.sqlite", "vep: missing.sqlite: cannot open: no such file or directory\n"},
  };
  for (const auto& [catalogue, error] : cases) {
    // Both queries must answer in the same words, so one expected text serves for the two.
    for (const char* query : {"--find=X", "--duplicates"}) {
      const std::string command = "cd " + test::Quote(dir_.path()) + " && " + as_user +
                                  test::Quote(VEP_BINARY) + " " + query +
                                  " --catalog=" + catalogue + " 2>err";
      const int raw = std::system(command.c_str());
      EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << catalogue << " " << query;
      EXPECT_EQ(test::FileBytes(dir_ / "err"), error) << query;
    }
  }
}

// A FIFO that nobody reads takes none of the label: nothing was printed.
TEST_F(Command, ALabelThatNeverReachedAFifoIsNotCountedAsPrinted) {
  std::filesystem::create_directory(dir_ / "disk");
  test::WriteFile(dir_ / "disk/README.TXT", "");
  ASSERT_EQ(::mkfifo((dir_ / "f").c_str(), 0600), 0);
  // Nothing opens the reading end, and a plain blocking open for writing would wait for that
  // without end. With a timeout of 0 the run has to finish by itself.
  const Outcome run = Vep("--batch --printer=f --printer-timeout=0 disk");
  // The status is 1 and not 2: the options were accepted, and the work failed.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("\nvep: 0 labels printed to f; 1 label ("), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" bytes) did not reach it\n"), std::string::npos) << run.err;
}

TEST_F(Command, HostileDriveNamesAreQuoted) {
  // The printf inside the substitution turns \033 and \a into real ESC and BEL bytes, and the
  // double quotes around it keep the result one word.
  const Outcome run = Vep("--drive-a=\"$(printf 'disk\\033]0;pwned\\a\\033[2J.img')\"");
  EXPECT_EQ(run.status, 2);
  // Printable stretches stand in plain single quotes and control bytes in $'...', written one
  // after the other so that together they are a single word for the shell.
  EXPECT_EQ(run.err,
            "vep: drive A: 'disk'$'\\033'']0;pwned'$'\\a\\033''[2J.img': no such file or "
            "directory\n");
}

// Runs a program on these words, as they are, in folder; what it wrote to
// standard error.
std::string ErrorsOf(const std::string& program, const std::vector<std::string>& words,
                     const std::string& folder) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), words.begin(), words.end());
  std::vector<char*> pointers;
  // Pointers are taken only when argv is complete, because adding to it later could move the
  // strings and leave the pointers dangling. The loop goes by reference for the same reason: a
  // copy would be gone after its turn.
  for (std::string& word : argv) pointers.push_back(word.data());
  // posix_spawn is given no count of words; the null pointer marks the end.
  pointers.push_back(nullptr);
  const std::string err = folder + "/err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions take place in the child, in the order they are added, so the test keeps its own
  // folder and descriptors.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, and 0 if it worked.
  const int failed =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(failed, 0) << program;
  int status = 0;
  // After a failed spawn pid is not to be relied on, and its starting value of -1 would make
  // waitpid wait for any child. The status then stays 0, which the check below reports as a
  // program that was not refused.
  if (failed == 0) waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "refused: " << words.front();
  return test::FileBytes(err);
}

// Every option that can be refused, and the other words a message repeats, given
// a word that would recolour the terminal, ring it, return its cursor and
// retitle its window: none of those bytes reach standard error as they are.
TEST_F(Command, EveryRefusedWordReachesStandardErrorQuoted) {
  // It holds no slash, so with something like /lpt1.prn added it names a single folder, one that
  // does not exist.
  const std::string w = "X\x1B[31m\a\r\x1B]0;owned\a";
  // These three serve the rows that need a file to be there, so that the word is what gets
  // refused: a.txt as a drive, job.prn for the preview program and disks.zip for a batch.
  test::WriteFile(dir_ / "a.txt", "a");
  test::WriteFile(dir_ / "job.prn", "\x1B@One\x0C");
  test::RunTool("cd " + test::Quote(dir_.path()) + " && zip -q disks.zip a.txt");
  // The space needs no quotes, since ErrorsOf hands over each word without a shell.
  const std::string sheet = "--stock=Avery 5196";
  // A row is one run. Both programs have rows, as both repeat words they were given in their
  // messages.
  const struct {
    const char* program;
    std::vector<std::string> words;
  } cases[] = {
      {VEP_BINARY, {"--" + w}},
      {VEP_BINARY, {"-" + w}},
      {VEP_BINARY, {"--dri=" + w}},
      {VEP_BINARY, {"--drive-a=" + w}},
      {VEP_BINARY, {"--drive-b=" + w}},
      {VEP_BINARY, {"--printer=" + w + "/lpt1.prn"}},
      {VEP_BINARY, {"--printer=/dev/" + w}},
      {VEP_BINARY, {"--printer=pdf:" + w + "/labels.pdf"}},
      {VEP_BINARY, {"--printer=png:" + w + "/x/y"}},
      {VEP_BINARY, {sheet, "--printer=" + w}},
      {VEP_BINARY, {"--printer-timeout=" + w}},
      {VEP_BINARY, {"--survey=" + w}},
      {VEP_BINARY, {"--sound=" + w}},
      {VEP_BINARY, {"--batch", "--size=" + w, "a.img"}},
      {VEP_BINARY, {"--batch", "--style=" + w, "a.img"}},
      {VEP_BINARY, {"--batch", "--copies=" + w, "a.img"}},
      {VEP_BINARY, {"--batch", "--jobs=" + w, "a.img"}},
      {VEP_BINARY, {"--batch", "--catalog=" + w + "/all.csv", "disks.zip"}},
      {VEP_BINARY, {"--stock=" + w}},
      {VEP_BINARY, {"--fit=" + w}},
      {VEP_BINARY, {sheet, "--printer=pdf:a.pdf", "--first=" + w}},
      {VEP_BINARY, {"--offset=" + w}},
      {VEP_BINARY, {"--drive-a=a.txt", "--survey=A", "--format=" + w}},
      {VEP_BINARY, {"--batch", w}},
      {VEP_BINARY, {"--batch", "disks.zip#" + w}},
      {VEP_PREVIEW_BINARY, {"--" + w, "job.prn"}},
      {VEP_PREVIEW_BINARY, {"--printer=" + w, "job.prn"}},
      {VEP_PREVIEW_BINARY, {"--dpi=" + w, "job.prn"}},
      {VEP_PREVIEW_BINARY, {"--output=" + w + "/x/y", "job.prn"}},
      {VEP_PREVIEW_BINARY, {"--pdf=" + w + "/labels.pdf", "job.prn"}},
      {VEP_PREVIEW_BINARY, {"--stock=" + w, "job.prn"}},
      {VEP_PREVIEW_BINARY, {"--fit=" + w, "job.prn"}},
      {VEP_PREVIEW_BINARY, {sheet, "--pdf=a.pdf", "--first=" + w, "job.prn"}},
      {VEP_PREVIEW_BINARY, {"--offset=" + w, "job.prn"}},
      {VEP_PREVIEW_BINARY, {w}},
  };
  for (const auto& c : cases) {
    const std::string err = ErrorsOf(c.program, c.words, dir_.path());
    std::string words;
    for (const std::string& word : c.words) words += " " + test::Quote(word);
    // An empty text holds no control bytes and would pass the next check, so it is ruled out
    // first.
    EXPECT_NE(err, "") << c.program << words;
    // Newline is the one control byte let through, as it ends the lines of a message; the carriage
    // return in the word must not appear. The cast keeps bytes from 0x80 up, which are negative
    // where char is signed, from counting as below 0x20.
    EXPECT_TRUE(
        std::none_of(err.begin(), err.end(),
                     [](char b) { return static_cast<unsigned char>(b) < 0x20 && b != '\n'; }))
        << c.program << words << ":\n"
        << err;
  }
}

}  // namespace
}  // namespace vep
