// Every command the README shows with a "$ " prompt, run as written from the
// repository root after make, with the programs of build/ on the PATH; where
// the README shows what a command prints, it prints just that.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixture_image.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace vep {
namespace {

struct Example {
  std::string command;
  std::string shown;  // the lines the README shows after it, empty for none
};

// The "$ " lines of the README's indented blocks, a line ending in "\" going
// on in the next, and the lines shown after each.
std::vector<Example> Examples() {
  std::istringstream readme(test::FileBytes(VEP_SOURCE_DIR "/README.md"));
  std::vector<Example> examples;
  bool going_on = false;
  for (std::string line; std::getline(readme, line);) {
    const bool in_block = line.rfind("    ", 0) == 0;
    const std::string text = in_block ? line.substr(4) : "";
    if (going_on) {
      examples.back().command += "\n" + text;
    } else if (text.rfind("$ ", 0) == 0) {
      examples.push_back({text.substr(2), ""});
    } else if (in_block && !examples.empty() && !examples.back().command.empty() && !text.empty()) {
      examples.back().shown += text + "\n";
    } else if (!in_block && !examples.empty()) {
      examples.push_back({"", ""});  // a block ended: what follows shows nothing
    }
    going_on = in_block && !text.empty() && text.back() == '\\';
  }
  std::erase_if(examples, [](const Example& e) { return e.command.empty(); });
  return examples;
}

bool Interactive(const std::string& command) {
  return command.rfind("vep ", 0) == 0 && command.find("--batch") == std::string::npos &&
         command.find("--survey") == std::string::npos;
}

class Readme : public ::testing::Test {
 protected:
  Readme() {
    const std::string build = std::filesystem::path(VEP_BINARY).parent_path();
    std::filesystem::create_directory_symlink(build, root_ / "build");
    std::filesystem::create_directory_symlink(VEP_SOURCE_DIR "/samples", root_ / "samples");
    path_ = "PATH=" + test::Quote(build) + ":\"$PATH\" HOME=" + test::Quote(root_.path());
  }

  test::TempDir root_;
  std::string path_;
};

TEST_F(Readme, EveryExampleRunsAsWrittenAndPrintsWhatItShows) {
  const std::vector<Example> examples = Examples();
  ASSERT_GE(examples.size(), 6u);
  for (const Example& e : examples) {
    if (Interactive(e.command)) continue;
    const std::string script = "cd " + test::Quote(root_.path()) + " && " + path_ + " sh -c " +
                               test::Quote(e.command) + " </dev/null >out 2>err";
    const int raw = std::system(script.c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const std::string printed = test::FileBytes(root_ / "out") + test::FileBytes(root_ / "err");
    if (e.shown.empty()) {
      EXPECT_EQ(status, 0) << e.command << "\n" << printed;
    } else {
      EXPECT_TRUE(status == 0 || status == 1) << e.command << "\n" << printed;
      EXPECT_EQ(printed, e.shown) << e.command;
    }
  }
}

TEST_F(Readme, TheInteractiveExampleStartsAndQuits) {
  int seen = 0;
  for (const Example& e : Examples()) {
    if (!Interactive(e.command)) continue;
    ++seen;
    test::TmuxSession tmux(root_.path());
    ASSERT_TRUE(tmux.WaitFor("$")) << tmux.Screen();
    tmux.Type(path_ + " vep --sound=off" + e.command.substr(3) + "; echo \"exited $?\"");
    tmux.Keys("Enter");
    ASSERT_TRUE(tmux.WaitFor("Use CURSOR", 20)) << e.command << "\n" << tmux.Screen();
    tmux.Keys("F10");
    ASSERT_TRUE(tmux.WaitFor("PRESS any key")) << tmux.Screen();
    tmux.Keys("x");
    EXPECT_TRUE(tmux.WaitFor("exited 0")) << tmux.Screen();
  }
  EXPECT_GE(seen, 1);
}

}  // namespace
}  // namespace vep
