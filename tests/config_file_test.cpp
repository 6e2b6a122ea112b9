/*
 * Checks how ParseOptions combines a configuration file, the environment and the command line, and
 * which file DefaultConfigPath picks. The tests write small files into temporary folders and pass
 * the paths in through an Environment or --config. They then look at the parsed options, or at the
 * error text when options is empty.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/options.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

using app::Environment;
using app::ParseOptions;

// A home folder whose ~/.config/vep/vep.conf holds text.
struct Home {
  test::TempDir dir;
  // mkdir makes one level at a time, so .config has to come before .config/vep, and both before
  // the file.
  explicit Home(const std::string& text) {
    ::mkdir((dir / ".config").c_str(), 0700);
    ::mkdir((dir / ".config/vep").c_str(), 0700);
    test::WriteFile(dir / ".config/vep/vep.conf", text);
  }
  Environment env() const { return Environment{.home = dir.path().c_str()}; }
  std::string file() const { return dir / ".config/vep/vep.conf"; }
};

TEST(ConfigFile, EachKeyIsItsOptionAndTheCommandLineOverridesIt) {
  Home home(
      "# my printer and drives\n"
      "drive-a = /dev/sdb\n"
      "printer = lp:fx\n"
      "printer-timeout = 2\n"
      "mono = yes\n"
      "sound = off\n"
      "stock = Avery 5196\n"
      "fit = none\n"
      "offset = 1mm,2mm\n"
      "logo = /home/me/logo.txt\n");
  // printer is the one key given in both places: pdf:out.pdf from the command line wins over lp:fx
  // from the file.
  auto r = ParseOptions({"--printer=pdf:out.pdf"}, home.env());
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->drive_a, "/dev/sdb");
  EXPECT_EQ(r.options->printer, "pdf:out.pdf");
  EXPECT_DOUBLE_EQ(r.options->printer_timeout, 2);
  EXPECT_TRUE(r.options->mono);
  EXPECT_EQ(r.options->sound, app::SoundChoice::kOff);
  EXPECT_EQ(r.options->stock.name, "Avery 5196");
  EXPECT_EQ(r.options->placement.fit, stock::Fit::kNone);
  EXPECT_EQ(r.options->logo, "/home/me/logo.txt");
}

TEST(ConfigFile, ABadLineIsAnErrorNamingTheFileAndTheLine) {
  struct Case {
    const char* text;
    const char* error;  // after "FILE:"
  } cases[] = {
      {"mono = yes\ncolour = red\n", "2: unknown key 'colour'"},
      {"printer-timeout = soon\n", "1: --printer-timeout needs a number of seconds"},
      {"\n# a comment\nmono = perhaps\n", "3: mono takes yes or no, not 'perhaps'"},
      {"batch = yes\n", "1: unknown key 'batch'"},
      {"just words\n", "1: not a line of key = value"},
      {"[vep]\nmono = yes\n", "2: sections are not read: '[vep]'"},
      {"stock = Avery 99999\n", "1: "},
  };
  for (const Case& c : cases) {
    Home home(c.text);
    auto r = ParseOptions({}, home.env());
    EXPECT_FALSE(r.options) << c.text;
    // rfind from position 0 matches at the start only, so whatever follows the expected text is
    // left open, as in the stock case.
    EXPECT_EQ(r.error.rfind(home.file() + ":" + c.error, 0), 0u) << r.error;
  }
}

TEST(ConfigFile, ConfigNamesTheFileAndNoConfigReadsNone) {
  Home home("mono = yes\n");
  test::TempDir other;
  test::WriteFile(other / "vep.conf", "sound = off\n");

  auto named = ParseOptions({"--config=" + (other / "vep.conf")}, home.env());
  ASSERT_TRUE(named.options) << named.error;
  // The home file says mono = yes; a named file replaces it and is not added to it.
  EXPECT_FALSE(named.options->mono);
  EXPECT_EQ(named.options->sound, app::SoundChoice::kOff);

  auto none = ParseOptions({"--no-config"}, home.env());
  ASSERT_TRUE(none.options) << none.error;
  EXPECT_FALSE(none.options->mono);

  // A file asked for by name has to exist.
  auto missing = ParseOptions({"--config=" + (other / "nothing.conf")}, home.env());
  EXPECT_FALSE(missing.options);
  EXPECT_NE(missing.error.find("nothing.conf: no such file or directory"), std::string::npos)
      << missing.error;
}

TEST(ConfigFile, XdgConfigHomeComesFirstThenTheSystemFile) {
  Home home("mono = yes\n");
  test::TempDir xdg;
  // The xdg folder has no vep/vep.conf yet and the home file does exist, but the answer is the
  // system file: a config_home that is set takes the place of ~/.config.
  EXPECT_EQ(
      app::DefaultConfigPath({.config_home = xdg.path().c_str(), .home = home.dir.path().c_str()}),
      "/etc/vep.conf");
  ::mkdir((xdg / "vep").c_str(), 0700);
  // An empty file will do, as the choice rests on its existence.
  test::WriteFile(xdg / "vep/vep.conf", "");
  EXPECT_EQ(app::DefaultConfigPath({.config_home = xdg.path().c_str()}), xdg / "vep/vep.conf");
  EXPECT_EQ(app::DefaultConfigPath(home.env()), home.file());
}

TEST(ConfigFile, NoColorStartsMonochromeAndColorOverridesItAndTheFile) {
  EXPECT_TRUE(ParseOptions({}, {.no_color = "1"}).options->mono);
  // An empty no_color counts as not set.
  EXPECT_FALSE(ParseOptions({}, {.no_color = ""}).options->mono);
  EXPECT_FALSE(ParseOptions({"--color"}, {.no_color = "1"}).options->mono);
  Home home("mono = yes\n");
  EXPECT_FALSE(ParseOptions({"--color"}, home.env()).options->mono);
}

}  // namespace
}  // namespace vep
