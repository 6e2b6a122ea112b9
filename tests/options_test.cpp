/*
 * Feeds lists of words to ParseOptions and checks its answer: either options is set, or it is
 * empty and error says which word was wrong. Without --batch, at most one word may follow the
 * options and is kept as the command tail. With --batch, the words after the options are disks,
 * and the tail is put together from the choices made. Further tests cover surveys, catalogue
 * formats, and label stocks with the printers they need. Some tables look for a fragment of the
 * message, while one compares it whole.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace vep {
namespace {

using app::CatalogueFormat;
using app::ParseOptions;

// The first word that is no option ends the options and is stored as it stands, slash included.
TEST(Options, OurOptionsComeFirstAndTheWordAfterThemIsTheTail) {
  auto r = ParseOptions({"--drive-a=a.img", "--printer=out.prn", "--mono", "/F2A"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->drive_a, "a.img");
  EXPECT_EQ(r.options->printer, "out.prn");
  EXPECT_TRUE(r.options->mono);
  EXPECT_EQ(r.options->command_tail, "/F2A");
}

// The double dash is dropped and does not become the tail itself.
TEST(Options, DoubleDashEndsOurOptions) {
  auto r = ParseOptions({"--sound=off", "--", "/F2A"});
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->sound, app::SoundChoice::kOff);
  EXPECT_EQ(r.options->command_tail, "/F2A");
}

// After the tail, -x is an extra operand, not an unknown option, because option reading has
// already stopped. After a double dash, a word such as -x is not read as an option either, but it
// is still refused as a tail.
TEST(Options, AWordAfterTheTailOrAnOptionAfterDoubleDashIsAnError) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  for (const Case& c : {Case{{"/F3A", "extra"}, "extra operand 'extra'"},
                        Case{{"/F2A", "-x", "--mono"}, "extra operand '-x'"},
                        Case{{"--", "--drive-a=x"}, "'--drive-a=x' is not a command tail"},
                        Case{{"--mono", "--", "-x"}, "'-x' is not a command tail"}}) {
    auto r = ParseOptions(c.args);
    EXPECT_FALSE(r.options) << c.args.back();
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

TEST(Options, Defaults) {
  auto r = ParseOptions({});
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->printer, "lpt1.prn");
  EXPECT_EQ(r.options->sound, app::SoundChoice::kAuto);
  EXPECT_TRUE(r.options->command_tail.empty());
  // Only the sign is checked, so the default can change without touching this test.
  EXPECT_GT(r.options->printer_timeout, 0);
}

// Values fail for different reasons: not a number, outside the range (3600.5 is just above the
// limit of 3600), or empty. A survey must also name a drive that has been given: --survey=B with
// only --drive-a fails, and the message points to the missing --drive-b.
TEST(Options, BadInputIsAnErrorNamingIt) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {{"--colour"}, "--colour"},
      {{"--sound=loud"}, "loud"},
      {{"--printer-timeout=soon"}, "soon"},
      {{"--printer-timeout=-1"}, "-1"},
      {{"--printer-timeout=3600.5"}, "from 0 to 3600, not '3600.5'"},
      {{"--drive-a="}, "--drive-a"},
      {{"--printer="}, "--printer"},
      {{"--drive-a=a.img", "--survey=C"}, "'C'"},
      {{"--drive-a=a.img", "--survey="}, "--survey"},
      {{"--drive-a=a.img", "--survey=AB"}, "'AB'"},
      {{"--drive-a=a.img", "--survey=B"}, "--drive-b"},
  };
  for (const Case& c : cases) {
    auto r = ParseOptions(c.args);
    EXPECT_FALSE(r.options) << c.args.back();
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

// In the second case --survey=b comes before --drive-b, so the check that the drive was given has
// to wait until all options are read. A lower-case letter is stored as a capital, and 0 means that
// no survey was asked for.
TEST(Options, SurveyTakesEitherDriveInEitherCase) {
  struct Case {
    std::vector<std::string> args;
    char drive;
  } cases[] = {
      {{"--drive-a=a.img", "--survey=A"}, 'A'},
      {{"--survey=b", "--drive-b=b.img"}, 'B'},
      {{"--drive-a=a.img"}, 0},
  };
  for (const Case& c : cases) {
    auto r = ParseOptions(c.args);
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->survey, c.drive);
  }
}

TEST(Options, ABatchTakesItsChoicesAndTheRestAreDisks) {
  auto r = ParseOptions({"--batch", "--lq", "--size=3", "--style=4", "--copies=12", "--master",
                         "--printer=out.prn", "a.img", "/dev/sdb", "--", "folder"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_TRUE(r.options->batch);
  EXPECT_EQ(r.options->choices.copies, 12);
  EXPECT_TRUE(r.options->choices.master);
  EXPECT_EQ(r.options->printer, "out.prn");
  // The first disk, a.img, has ended the options, so the double dash after it is taken as a disk
  // name like any other word.
  EXPECT_EQ(r.options->disks, (std::vector<std::string>{"a.img", "/dev/sdb", "--", "folder"}));
  // LQ, size 3 and drive A: without their menus, the files in their order, style 4.
  EXPECT_EQ(r.options->command_tail, "/Q3AF4");

  // Before the first disk the double dash is dropped instead, which lets a disk name begin with
  // dashes.
  auto plain = ParseOptions({"--batch", "--", "--odd-name.img"});
  ASSERT_TRUE(plain.options) << plain.error;
  EXPECT_EQ(plain.options->disks, (std::vector<std::string>{"--odd-name.img"}));
  EXPECT_EQ(plain.options->choices.copies, 1);
  EXPECT_FALSE(plain.options->choices.master);
  // Without choices the tail is still complete: F for the default print, size 1, drive A, F for
  // the default file order, style 1.
  EXPECT_EQ(plain.options->command_tail, "/F1AF1");

  // --batch without a disk is an error elsewhere in these tests; --help lifts that demand.
  auto help = ParseOptions({"--batch", "--help"});
  ASSERT_TRUE(help.options) << help.error;
  EXPECT_TRUE(help.options->help);
}

// The tail is built from five parts after the slash. The first letter is F, or Q for --lq, or R
// for --plain-rules; then come the size and drive A. The next letter is F, or X for --unsorted, Z
// for --unstacked, U for both together; the style ends it. So --plain-rules, --size=4 and
// --style=6 give R, 4, A, F, 6.
TEST(Options, TheBatchsFileAndRuleChoicesGoIntoTheCommandTail) {
  struct Case {
    std::vector<std::string> options;
    const char* tail;
  } cases[] = {
      {{"--plain-rules"}, "/R1AF1"},       {{"--unsorted"}, "/F1AX1"},
      {{"--unstacked"}, "/F1AZ1"},         {{"--unsorted", "--unstacked"}, "/F1AU1"},
      {{"--lq", "--unstacked"}, "/Q1AZ1"}, {{"--plain-rules", "--size=4", "--style=6"}, "/R4AF6"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--batch"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // The disk has to go last: an option placed after it would be read as another disk.
    args.push_back("a.img");
    auto r = ParseOptions(args);
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->command_tail, c.tail);
  }
  auto jobs = ParseOptions({"--batch", "--jobs=3", "--catalog=all.csv", "a.img"});
  ASSERT_TRUE(jobs.options) << jobs.error;
  EXPECT_EQ(jobs.options->jobs, 3);
  EXPECT_EQ(jobs.options->catalog, "all.csv");
  // Without --catalog-format the file's extension decides. Case is ignored, as a.JSON shows, and
  // only the last extension counts, so the dot in dir.v2 does no harm. A bare dash has no
  // extension and means CSV unless --catalog-format says otherwise.
  const struct {
    std::vector<std::string> args;
    CatalogueFormat format;
  } formats[] = {
      {{"--catalog=a.csv"}, CatalogueFormat::kCsv},
      {{"--catalog=a.JSON"}, CatalogueFormat::kJson},
      {{"--catalog=dir.v2/a.jsonl"}, CatalogueFormat::kJsonl},
      {{"--catalog=a.sqlite"}, CatalogueFormat::kSqlite},
      {{"--catalog=a.db"}, CatalogueFormat::kSqlite},
      {{"--catalog=-"}, CatalogueFormat::kCsv},
      {{"--catalog=-", "--catalog-format=jsonl"}, CatalogueFormat::kJsonl},
  };
  for (const auto& f : formats) {
    std::vector<std::string> args = {"--batch"};
    args.insert(args.end(), f.args.begin(), f.args.end());
    args.push_back("a.img");
    auto parsed = ParseOptions(args);
    ASSERT_TRUE(parsed.options) << f.args[0] << ": " << parsed.error;
    EXPECT_EQ(parsed.options->catalog_format, f.format) << f.args[0];
  }
  auto json = ParseOptions({"--drive-b=b.img", "--survey=b", "--format=json"});
  ASSERT_TRUE(json.options) << json.error;
  EXPECT_EQ(json.options->format, app::SurveyFormat::kJson);
}

// The limits are tried from outside: sizes 0 and 5, style 7, copies 0 and 100 all fail, while size
// 4, style 6 and 12 copies pass in other tests. A number must fill its whole word, so 2x is
// refused and not read as 2. The other rows pair options that exclude each other, or leave out one
// that another depends on.
TEST(Options, BadBatchOptionsAreErrorsBeforeAnythingRuns) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {{"--batch"}, "DISK"},
      {{"--batch", "--size=5", "a.img"}, "'5'"},
      {{"--batch", "--size=0", "a.img"}, "--size"},
      {{"--batch", "--style=7", "a.img"}, "--style"},
      {{"--batch", "--copies=100", "a.img"}, "'100'"},
      {{"--batch", "--copies=0", "a.img"}, "--copies"},
      {{"--batch", "--copies=2x", "a.img"}, "'2x'"},
      {{"--batch", "--copies=", "a.img"}, "--copies"},
      {{"--batch", "--drive-a=b.img", "a.img"}, "--drive-a"},
      {{"--copies=2", "/F1A"}, "--copies goes only with --batch"},
      {{"--master"}, "--master goes only with --batch"},
      {{"--batch", "--lq", "--plain-rules", "a.img"}, "not both"},
      {{"--batch", "--jobs=0", "a.img"}, "--jobs"},
      {{"--unsorted", "/F1A"}, "--unsorted goes only with --batch"},
      {{"--catalog=x.csv", "/F1A"}, "--catalog goes only with --batch"},
      {{"--format=csv"}, "--format goes only with --survey"},
      {{"--drive-a=a.img", "--survey=A", "--format=xml"}, "'xml'"},
      {{"--batch", "--catalog=all.txt", "a.img"}, ".csv, .json, .jsonl, .sqlite or .db"},
      {{"--batch", "--catalog=all", "a.img"}, "not 'all'"},
      {{"--batch", "--catalog=all.csv", "--catalog-format=json", "a.img"}, "--catalog=-"},
      {{"--batch", "--catalog=-", "--catalog-format=sqlite", "a.img"}, "csv, json or jsonl"},
      {{"--batch", "--catalog=-", "--printer=-", "a.img"}, "not both"},
      {{"--find=*.TXT"}, "--find needs --catalog=FILE.sqlite"},
      {{"--duplicates", "--batch", "--catalog=c.sqlite", "a.img"}, "only read a catalogue"},
      {{"--checksums", "/F1A"}, "--checksums goes only with a catalogue"},
      {{"--batch", "--null", "a.img"}, "--null goes only with --files-from"},
      {{"--files-from=list", "/F1A"}, "--files-from goes only with --batch"},
  };
  for (const Case& c : cases) {
    auto r = ParseOptions(c.args);
    // Names the second word, the first being --batch in many rows. A row of one word gives 1 % 1 =
    // 0, so the index stays within the list.
    EXPECT_FALSE(r.options) << c.args[1 % c.args.size()];
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

// Both ends of the range are allowed; -1 and 3600.5 are refused in the test of bad input.
TEST(Options, TimeoutTakesTheWholeRangeItNames) {
  for (double seconds : {0.0, 0.5, 3600.0}) {
    // std::to_string writes six decimals, so the parser sees 3600.000000 and must accept the
    // trailing zeros.
    auto r = ParseOptions({"--printer-timeout=" + std::to_string(seconds)});
    ASSERT_TRUE(r.options) << seconds << ": " << r.error;
    EXPECT_DOUBLE_EQ(r.options->printer_timeout, seconds);
  }
}

// An option that needs a value takes the next word whatever stands there, while -h and -V take
// none and so leave /F2A as the tail.
TEST(Options, ShortNamesAndValuesInTheNextWord) {
  auto r = ParseOptions(
      {"--drive-a", "a.img", "--printer", "out.prn", "--sound", "off", "-h", "-V", "/F2A"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->drive_a, "a.img");
  EXPECT_EQ(r.options->printer, "out.prn");
  EXPECT_EQ(r.options->sound, app::SoundChoice::kOff);
  EXPECT_TRUE(r.options->help);
  EXPECT_TRUE(r.options->version);

  // 3 and 2 are used up as values, which leaves disk.img as the only disk.
  auto batch = ParseOptions({"--batch", "--copies", "3", "--size", "2", "disk.img"});
  ASSERT_TRUE(batch.options) << batch.error;
  EXPECT_EQ(batch.options->choices.copies, 3);
  EXPECT_EQ(batch.options->disks, (std::vector<std::string>{"disk.img"}));
  EXPECT_EQ(batch.options->command_tail, "/F2AF1");
}

// The parser does not judge the tail: it needs no slash, and a lone dash is an operand, not an
// option.
TEST(Options, TheTailAndWordsAfterItPassThrough) {
  struct Case {
    std::vector<std::string> args;
    const char* tail;
  } cases[] = {
      {{"Q5"}, "Q5"},
      {{"-"}, "-"},
      {{"--mono", "/Q"}, "/Q"},
  };
  for (const Case& c : cases) {
    auto r = ParseOptions(c.args);
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->command_tail, c.tail);
  }
}

// Messages are compared whole here. Letters behind one dash are read one by one, so both -hx and
// -xh are reported as -x. --drive fits --drive-a and --drive-b alike and is ambiguous, whereas an
// option that lacks its value is told apart from an unknown one.
TEST(Options, WordsThatLookLikeOptionsButAreNoneAreRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"-x"}, "unknown option '-x'"},
      {{"-hx"}, "unknown option '-x'"},
      {{"-xh"}, "unknown option '-x'"},
      {{"--colour=red"}, "unknown option '--colour=red'"},
      {{"--drive"}, "option '--drive' is ambiguous"},
      {{"--=x"}, "unknown option '--=x'"},
      {{"--help=me"}, "--help takes no value"},
      {{"--drive-a"}, "--drive-a needs a value"},
      {{"--batch", "--copies"}, "--copies needs a value"},
      {{"--mono", "-q", "/F2A"}, "unknown option '-q'"},
  };
  for (const Case& c : cases) {
    auto r = ParseOptions(c.args);
    EXPECT_FALSE(r.options) << c.args[0];
    EXPECT_EQ(r.error, c.error);
  }
}

// --mon fits only --mono, and --printer-t has gone past the full name --printer, leaving only
// --printer-timeout. A new option that begins with either prefix would make it ambiguous and break
// this test.
TEST(Options, UniqueAbbreviationsWork) {
  auto r = ParseOptions({"--mon", "--printer-t=2"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_TRUE(r.options->mono);
  EXPECT_DOUBLE_EQ(r.options->printer_timeout, 2);
}

// The option comes first, then the variable, then lpt1.prn. An empty variable counts as unset,
// unlike an empty --printer=, which is an error.
TEST(Options, ThePrinterVariableIsTheDefaultAndTheOptionWins) {
  EXPECT_EQ(ParseOptions({}, {.printer = "lp:Epson"}).options->printer, "lp:Epson");
  EXPECT_EQ(ParseOptions({}, {.printer = ""}).options->printer, "lpt1.prn");
  EXPECT_EQ(ParseOptions({"--printer=out.prn"}, {.printer = "lp:Epson"}).options->printer,
            "out.prn");
}

TEST(Options, ParsingTwiceGivesTheSameAnswer) {
  // getopt_long keeps its place between calls; each parse must start afresh.
  ParseOptions({"--mono", "-h"});
  auto r = ParseOptions({"--sound=off", "/F2A"});
  ASSERT_TRUE(r.options) << r.error;
  // The discarded first call set both flags; either one true here would be left over from it.
  EXPECT_FALSE(r.options->mono);
  EXPECT_FALSE(r.options->help);
  EXPECT_EQ(r.options->command_tail, "/F2A");
}

}  // namespace
}  // namespace vep

namespace vep::app {
namespace {

// The stock is found although its name is given in lower case with a hyphen for the space. Both
// parts of the offset carry their unit and may be negative.
TEST(Options, AStockAndHowLabelsLieOnIt) {
  auto r = ParseOptions({"--stock=avery-5196", "--printer=pdf:out.pdf", "--first=4",
                         "--offset=1.5mm,-0.5mm", "--fit=grow", "--outlines"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->stock.name, "Avery 5196");
  EXPECT_EQ(r.options->placement.first, 4);
  EXPECT_EQ(r.options->placement.fit, stock::Fit::kGrow);
  EXPECT_TRUE(r.options->placement.outlines);
  // Offsets are kept in points of 1/72 inch, so -0.5 mm becomes about -1.42; the tolerance allows
  // for rounding in the conversion.
  EXPECT_NEAR(r.options->placement.offset_y, -0.5 * stock::kPointsPerMm, 1e-9);
  EXPECT_FALSE(ParseOptions({}).options->stock.sheet()) << "tractor feed by default";
  // The word list, in either case, asks for the names of the stocks and needs no sheet printer.
  EXPECT_TRUE(ParseOptions({"--stock=list"}).options->list_stocks);
  EXPECT_TRUE(ParseOptions({"--stock=LIST"}).options->list_stocks);
  EXPECT_FALSE(r.options->placement.margin) << "the template's own";
  // A margin given in points is stored unchanged, while one left out stays unset, so the two can
  // be told apart.
  auto m = ParseOptions({"--stock=Avery 5196", "--printer=pdf:out.pdf", "--margin=3pt"});
  ASSERT_TRUE(m.options) << m.error;
  EXPECT_EQ(m.options->placement.margin, 3.0);
}

// A sheet stock needs a printer that takes whole pages, and the default lpt1.prn is not one.
// Placement options in turn need a sheet stock, and --first may not pass the labels on a sheet: 16
// fails where there are 15. The last row puts an escape character in the name and expects it back
// quoted as \033, so that the message cannot send control codes to a terminal.
TEST(Options, SheetStocksAreRefusedWhereTheyCannotPrint) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {{"--stock=Avery 5196"},
       "needs --printer=pdf:FILE, lp:QUEUE or png:DIR, not the printer lpt1.prn"},
      {{"--stock=Avery 5196", "--printer=/dev/usb/lp0"}, "not the printer /dev/usb/lp0"},
      {{"--stock=Avery 519", "--printer=pdf:a.pdf"}, "the nearest are Avery 5196"},
      {{"--stock=Hama 50465", "--printer=pdf:a.pdf", "--first=16"}, "holds 15 labels"},
      {{"--first=2", "--printer=pdf:a.pdf"}, "--first goes only with a sheet stock"},
      {{"--offset=2mm", "--printer=pdf:a.pdf"}, "--offset takes X,Y"},
      {{"--margin=2", "--printer=pdf:a.pdf"}, "--margin takes a length"},
      {{"--stock=Avery\x1B[2J", "--printer=pdf:a.pdf"}, "no stock is named 'Avery'$'\\033''[2J'"},
  };
  for (const Case& c : cases) {
    auto r = ParseOptions(c.args);
    EXPECT_FALSE(r.options) << c.args.front();
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
  // The counterpart of the first refusal: each of the three kinds of printer it names is accepted.
  for (const char* printer : {"--printer=pdf:a.pdf", "--printer=lp:Office", "--printer=png:dir"}) {
    EXPECT_TRUE(ParseOptions({"--stock=Avery 6490", printer}).options) << printer;
  }
}

}  // namespace
}  // namespace vep::app
