// The bash completion of completion/vep.bash, run in bash as the shell would
// on a Tab, against the programs' own --help.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/fixture_image.h"

namespace vep {
namespace {

constexpr const char* kBashCompletion = "/usr/share/bash-completion/bash_completion";

// The words bash would offer for the last of words (shell words, the
// program first).
std::string Complete(const std::string& function, const std::string& words) {
  const std::string script = "source " + std::string(kBashCompletion) + "; source " +
                             test::Quote(VEP_SOURCE_DIR "/completion/vep.bash") + "; COMP_WORDS=(" +
                             words +
                             "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                             "COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}; " +
                             function +
                             " \"${COMP_WORDS[0]}\" \"${COMP_WORDS[-1]}\" \"${COMP_WORDS[-2]}\";"
                             " printf '%s ' \"${COMPREPLY[@]}\"";
  // popen hands its command to sh, so the script is quoted once more to reach bash as one
  // argument.
  FILE* pipe = ::popen(("bash -c " + test::Quote(script) + " 2>/dev/null").c_str(), "r");
  std::string out;
  char buffer[256];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (pipe != nullptr) ::pclose(pipe);
  return out;
}

class Completion : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kBashCompletion)) GTEST_SKIP() << "bash-completion is missing";
  }
};

TEST_F(Completion, OptionsComeFromTheProgramsHelp) {
  const std::string vep = test::Quote(VEP_BINARY);
  // The = at the end marks an option that takes a value; --batch below has none.
  EXPECT_EQ(Complete("_vep", vep + " --dri"), "--drive-a= --drive-b= ");
  EXPECT_EQ(Complete("_vep", vep + " --ba"), "--batch ");
  EXPECT_EQ(Complete("_vep_preview", test::Quote(VEP_PREVIEW_BINARY) + " --d"), "--dpi= ");
}

TEST_F(Completion, ValuesOfTheOptionsThatTakeFewOnes) {
  const std::string vep = test::Quote(VEP_BINARY);
  // The empty last word makes --sound the word before it, so its values are offered unfiltered.
  EXPECT_EQ(Complete("_vep", vep + " --sound ''"), "auto off ");
  // Option and value are one word here, yet the candidate is the value alone.
  EXPECT_EQ(Complete("_vep", vep + " --sound=o"), "off ");
  EXPECT_EQ(Complete("_vep", vep + " --survey ''"), "A B ");
  EXPECT_EQ(Complete("_vep", vep + " --printer png"), "png: ");
  EXPECT_EQ(Complete("_vep_preview", test::Quote(VEP_PREVIEW_BINARY) + " --printer l"), "lq ");
}

TEST_F(Completion, StocksComeFromTheProgramsListQuotedForTheShell) {
  const std::string vep = test::Quote(VEP_BINARY);
  // The single quotes keep the backslash, so the completion sees the word as typed at a prompt.
  const std::string avery = Complete("_vep", vep + " --stock 'Avery\\ 519'");
  EXPECT_EQ(avery.rfind("Avery\\ 5196 ", 0), 0u) << avery;
  EXPECT_EQ(avery.find("Worldlabel"), std::string::npos) << avery;
  EXPECT_EQ(Complete("_vep", vep + " --stock=tra"), "tractor ");
  EXPECT_EQ(Complete("_vep", vep + " --stock li"), "list ");
  EXPECT_EQ(Complete("_vep", vep + " --format ''"), "text csv json ");
}

}  // namespace
}  // namespace vep
