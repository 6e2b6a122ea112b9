/*
 * Turns the command line, the environment and one configuration file into a single Options or one
 * error message. The table kOptions drives the parsing: getopt_long's tables and the configuration
 * keys come from its rows. ReadWords first tries each value on a scratch Options; ParseOptions
 * then fills the real one from the configuration file, the environment and the given options, in
 * that order, so that the later source wins. Finish checks the combinations and settles what the
 * words after the options mean. The parsing uses getopt's global variables, so two threads must
 * not do it at once.
 */
#include "app/options.h"

#include <getopt.h>
#include <strings.h>
#include <sys/stat.h>

#include <charconv>
#include <cmath>

#include "app/config_file.h"
#include "base/quote.h"
#include "stock/sheet_options.h"

namespace vep::app {

namespace {

// One option of the command line. A new option is one more row of kOptions.
struct OptionRow {
  // getopt_long's table keeps this pointer, so the text must live as long as the program, as a
  // string literal does.
  const char* name;  // the long name, without "--"
  // No two rows may share a letter, because RowOf returns the first row whose code fits.
  char letter;       // the short name, or 0 for none
  // When false, apply is called with an empty value.
  bool takes_value;
  // ParseOptions remembers the first such option given, and Finish refuses it by name when --batch
  // is missing.
  bool batch_only;
  bool in_config;  // also a key of the configuration file
  // Applies the option to o; the error message, or empty when the value is good.
  std::string (*apply)(Options& o, const std::string& value);
};

std::optional<double> Seconds(const std::string& text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be a number: from_chars takes no leading space or plus sign, and a rest
  // such as the "s" of "5s" is refused here.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // from_chars also reads "inf" and "nan", and nan would pass both comparisons, so finiteness is
  // tested on its own.
  if (!std::isfinite(value) || value < 0 || value > 3600) return std::nullopt;
  return value;
}

std::optional<int> WholeNumber(const std::string& text, int low, int high) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too big for an int sets ec and is refused like text that is no number. With limits of
  // 1 and 99, "7x" stops here and "100" at the next line.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// --size, --style and --copies: a whole number in a range.
std::string TakeNumber(const std::string& name, const std::string& text, int low, int high,
                       const std::string& what, int& value) {
  // On a refusal value keeps what it held before.
  if (auto number = WholeNumber(text, low, high)) {
    value = *number;
    return "";
  }
  return "--" + name + " takes " + what + " from " + std::to_string(low) + " to " +
         std::to_string(high) + ", not " + pc::Quote(text);
}

std::string TakePath(const std::string& name, const std::string& value, std::string& path) {
  // An empty path in Options stands for an option that was not given, so an empty value has to be
  // refused and not stored.
  if (value.empty()) return "--" + name + " needs a path";
  path = value;
  return "";
}

// The catalogue's format by the extension of its file, in any case.
std::optional<CatalogueFormat> FormatOfName(const std::string& path) {
  const auto dot = path.rfind('.');
  // A slash after the last dot means that the dot belongs to a folder: "old.d/list" has no
  // extension, while "old.d/list.csv" has csv.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
  const std::string extension = path.substr(dot + 1);
  const std::pair<const char*, CatalogueFormat> kExtensions[] = {
      {"csv", CatalogueFormat::kCsv},
      {"json", CatalogueFormat::kJson},
      {"jsonl", CatalogueFormat::kJsonl},
      {"sqlite", CatalogueFormat::kSqlite},
      {"db", CatalogueFormat::kSqlite}};
  for (const auto& [name, format] : kExtensions) {
    if (strcasecmp(extension.c_str(), name) == 0) return format;
  }
  return std::nullopt;
}

std::string TakeCatalogue(const std::string& value, Options& o) {
  if (value.empty()) return "--catalog needs a path";
  o.catalog = value;
  // The format for standard output cannot be settled yet, as --catalog-format may still follow;
  // CheckCatalogue does it once all options are in.
  if (value == "-") return "";
  const std::optional<CatalogueFormat> format = FormatOfName(value);
  if (!format) {
    return "--catalog takes a file ending in .csv, .json, .jsonl, .sqlite or .db, or - for "
           "standard output, not " +
           pc::Quote(value);
  }
  o.catalog_format = *format;
  return "";
}

std::string TakeCatalogueFormat(const std::string& value, Options& o) {
  const std::pair<const char*, CatalogueFormat> kFormats[] = {{"csv", CatalogueFormat::kCsv},
                                                              {"json", CatalogueFormat::kJson},
                                                              {"jsonl", CatalogueFormat::kJsonl}};
  for (const auto& [name, format] : kFormats) {
    if (value == name) {
      // Kept apart from catalog_format, so that CheckCatalogue can tell a format asked for by name
      // from one taken from a file's extension.
      o.catalog_format_given = format;
      return "";
    }
  }
  return "--catalog-format takes csv, json or jsonl, not " + pc::Quote(value);
}

// A row's index is its number in CommandLine::given and, for a row without a letter, part of its
// getopt code. For an option on the command line apply runs twice, on the scratch Options and on
// the real one, so it must change nothing but o.
const OptionRow kOptions[] = {
    {"help", 'h', false, false, false,
     [](Options& o, const std::string&) {
       o.help = true;
       return std::string();
     }},
    {"version", 'V', false, false, false,
     [](Options& o, const std::string&) {
       o.version = true;
       return std::string();
     }},
    {"mono", 0, false, false, true,
     [](Options& o, const std::string&) {
       o.mono = true;
       return std::string();
     }},
    {"color", 0, false, false, false,
     [](Options& o, const std::string&) {
       // Undoes a mono set by the configuration file, by NO_COLOR or by an earlier --mono, since
       // the given options are applied last and in order.
       o.mono = false;
       return std::string();
     }},
    {"logo", 0, true, false, true,
     [](Options& o, const std::string& v) { return TakePath("logo", v, o.logo); }},
    // Read before the other options (ReadConfig), so that they override it.
    {"config", 0, true, false, false,
     [](Options&, const std::string& v) {
       // Only refuses an empty path; ReadConfig picks the path itself out of the given options.
       return std::string(v.empty() ? "--config needs a path" : "");
     }},
    {"no-config", 0, false, false, false,
     [](Options&, const std::string&) { return std::string(); }},
    {"drive-a", 0, true, false, true,
     [](Options& o, const std::string& v) { return TakePath("drive-a", v, o.drive_a); }},
    {"drive-b", 0, true, false, true,
     [](Options& o, const std::string& v) { return TakePath("drive-b", v, o.drive_b); }},
    {"printer", 0, true, false, true,
     [](Options& o, const std::string& v) { return TakePath("printer", v, o.printer); }},
    {"printer-timeout", 0, true, false, true,
     [](Options& o, const std::string& v) {
       auto seconds = Seconds(v);
       if (!seconds) {
         return "--printer-timeout needs a number of seconds from 0 to 3600, not " + pc::Quote(v);
       }
       o.printer_timeout = *seconds;
       return std::string();
     }},
    {"survey", 0, true, false, false,
     [](Options& o, const std::string& v) {
       if (v != "A" && v != "B" && v != "a" && v != "b") {
         return "--survey takes A or B, not " + pc::Quote(v);
       }
       // Clears the bit that sets ASCII small letters apart: 'a' is 0x61 and becomes 0x41, 'A'.
       // Later code then has capitals only to compare with.
       o.survey = static_cast<char>(v[0] & ~0x20);
       return std::string();
     }},
    {"sound", 0, true, false, true,
     [](Options& o, const std::string& v) {
       if (v == "auto") {
         o.sound = SoundChoice::kAuto;
       } else if (v == "off") {
         o.sound = SoundChoice::kOff;
       } else {
         return "--sound takes auto or off, not " + pc::Quote(v);
       }
       return std::string();
     }},
    {"batch", 0, false, false, false,
     [](Options& o, const std::string&) {
       o.batch = true;
       return std::string();
     }},
    {"size", 0, true, true, false,
     [](Options& o, const std::string& v) {
       // The upper limit must stay below 10, here and for the style, because BatchCommandTail
       // writes each as one digit.
       return TakeNumber("size", v, 1, 4, "a label size", o.choices.size);
     }},
    {"style", 0, true, true, false,
     [](Options& o, const std::string& v) {
       return TakeNumber("style", v, 1, 6, "a label style", o.choices.style);
     }},
    {"copies", 0, true, true, false,
     [](Options& o, const std::string& v) {
       return TakeNumber("copies", v, 1, 99, "a number of labels", o.choices.copies);
     }},
    {"master", 0, false, true, false,
     [](Options& o, const std::string&) {
       o.choices.master = true;
       return std::string();
     }},
    {"lq", 0, false, true, false,
     [](Options& o, const std::string&) {
       o.choices.lq = true;
       return std::string();
     }},
    {"stock", 0, true, false, true,
     [](Options& o, const std::string& v) {
       std::optional<std::string> word = stock::ListWord(v);
       // Without a list word, v names a stock. With one, o.stock stays as it was, and Finish
       // returns before it checks the stock.
       if (!word) return stock::TakeStock(v, o.stock, pc::Quote);
       o.list_stocks = true;
       o.list_word = *word;
       return std::string();
     }},
    {"fit", 0, true, false, true,
     [](Options& o, const std::string& v) {
       return stock::TakeFit(v, o.placement.fit, pc::Quote);
     }},
    {"first", 0, true, false, false,
     [](Options& o, const std::string& v) {
       return stock::TakeFirst(v, o.placement.first, pc::Quote);
     }},
    {"offset", 0, true, false, true,
     [](Options& o, const std::string& v) { return stock::TakeOffset(v, o.placement, pc::Quote); }},
    {"margin", 0, true, false, true,
     [](Options& o, const std::string& v) {
       return stock::TakeMargin(v, o.placement.margin, pc::Quote);
     }},
    {"outlines", 0, false, false, false,
     [](Options& o, const std::string&) {
       o.placement.outlines = true;
       return std::string();
     }},
    {"crop-marks", 0, false, false, false,
     [](Options& o, const std::string&) {
       o.placement.crop_marks = true;
       return std::string();
     }},
    {"plain-rules", 0, false, true, false,
     [](Options& o, const std::string&) {
       o.choices.plain_rules = true;
       return std::string();
     }},
    {"unsorted", 0, false, true, false,
     [](Options& o, const std::string&) {
       o.choices.unsorted = true;
       return std::string();
     }},
    {"unstacked", 0, false, true, false,
     [](Options& o, const std::string&) {
       o.choices.unstacked = true;
       return std::string();
     }},
    {"jobs", 0, true, true, false,
     [](Options& o, const std::string& v) {
       return TakeNumber("jobs", v, 1, 256, "a number of jobs", o.jobs);
     }},
    {"catalog", 0, true, false, false,
     [](Options& o, const std::string& v) { return TakeCatalogue(v, o); }},
    {"catalog-format", 0, true, true, false,
     [](Options& o, const std::string& v) { return TakeCatalogueFormat(v, o); }},
    {"files-from", 0, true, true, false,
     [](Options& o, const std::string& v) { return TakePath("files-from", v, o.files_from); }},
    {"null", 0, false, true, false,
     [](Options& o, const std::string&) {
       o.null = true;
       return std::string();
     }},
    {"find", 0, true, false, false,
     [](Options& o, const std::string& v) {
       // Finish takes an empty find to mean that no search was asked for.
       if (v.empty()) return std::string("--find needs a name or a pattern such as *.TXT");
       o.find = v;
       return std::string();
     }},
    {"duplicates", 0, false, false, false,
     [](Options& o, const std::string&) {
       o.duplicates = true;
       return std::string();
     }},
    {"checksums", 0, false, false, false,
     [](Options& o, const std::string&) {
       o.checksums = true;
       return std::string();
     }},
    {"format", 0, true, false, false,
     [](Options& o, const std::string& v) {
       if (v == "text") {
         o.format = SurveyFormat::kText;
       } else if (v == "csv") {
         o.format = SurveyFormat::kCsv;
       } else if (v == "json") {
         o.format = SurveyFormat::kJson;
       } else {
         return "--format takes text, csv or json, not " + pc::Quote(v);
       }
       // Set for text too, so that Finish can refuse even --format=text without --survey.
       o.format_given = true;
       return std::string();
     }},
};

constexpr int kRowCount = static_cast<int>(std::size(kOptions));

// getopt_long's code of a row: its letter, or a number past every letter.
int CodeOf(int row) { return kOptions[row].letter != 0 ? kOptions[row].letter : 256 + row; }

// Turns a getopt code back into its row. The -1 for a code that no row has is needed by Refusal,
// which meets it when an unknown letter was given.
int RowOf(int code) {
  for (int row = 0; row < kRowCount; ++row) {
    if (CodeOf(row) == code) return row;
  }
  return -1;
}

struct GetoptTables {
  // "+" stops at the first word that is no option: the command tail or a disk.
  // ":" tells a missing value from an unknown option.
  std::string letters = "+:";
  std::vector<option> longs;
};

// Builds both of getopt_long's tables from kOptions. With the rows as they stand, letters becomes
// "+:hV", while longs has one entry for each row and an end mark.
GetoptTables MakeTables() {
  GetoptTables t;
  for (int row = 0; row < kRowCount; ++row) {
    const OptionRow& r = kOptions[row];
    if (r.letter != 0) {
      t.letters += r.letter;
      if (r.takes_value) t.letters += ':';
    }
    // The null pointer makes getopt_long return the code instead of storing it. Row 1, version,
    // gets 'V'; row 2, mono, has no letter and gets 256 + 2 = 258.
    t.longs.push_back(
        {r.name, r.takes_value ? required_argument : no_argument, nullptr, CodeOf(row)});
  }
  // getopt_long knows the end of the table by this row of zeros.
  t.longs.push_back({nullptr, 0, nullptr, 0});
  return t;
}

OptionsResult Fail(std::string message) { return OptionsResult{std::nullopt, std::move(message)}; }

// The long options that begin with the name of word ("--dri" of "--dri=x").
int Matches(const std::string& word) {
  // The word must begin with "--". In "--dri=x" the "=" is at 5, so 5 - 2 = 3 letters are taken;
  // without "=" the count is huge and substr stops at the end of the word.
  const std::string name = word.substr(2, word.find('=') - 2);
  if (name.empty()) return 0;
  int count = 0;
  // Searching backwards from 0 can match only at the start of the name, and each match adds 1:
  // "dri" fits drive-a and drive-b and gives 2.
  for (const OptionRow& r : kOptions) count += std::string(r.name).rfind(name, 0) == 0;
  return count;
}

// What getopt_long refused: an unknown or ambiguous word, or a value where none goes.
std::string Refusal(const std::string& word, int code) {
  // getopt_long leaves optopt at 0 when a long word fits no single option. More than one match
  // then means an ambiguous word, and none an unknown one.
  if (code == 0) {
    if (word.rfind("--", 0) == 0 && Matches(word) > 1) {
      return "option " + pc::Quote(word) + " is ambiguous";
    }
    return "unknown option " + pc::Quote(word);
  }
  const int row = RowOf(code);
  // No row has this code, so it is the unknown letter itself.
  if (row < 0) return "unknown option " + pc::Quote("-" + std::string(1, static_cast<char>(code)));
  // A known option is refused only for a value it does not take, as in --batch=1.
  return std::string("--") + kOptions[row].name + " takes no value";
}

// The command line as given: each option's row and value in order, and the
// words after the options.
struct CommandLine {
  std::vector<std::pair<int, std::string>> given;
  std::vector<std::string> words;
  std::string error;
};

// A refused command line carries its error alone, without the options read up to then.
CommandLine Refused(std::string error) { return CommandLine{{}, {}, std::move(error)}; }

// Splits args into options and words with getopt_long and stops at the first refusal. Nothing is
// applied to the caller's Options here, so ParseOptions can read the configuration file in
// between.
CommandLine ReadWords(const std::vector<std::string>& args) {
  // Built once and kept, since kOptions does not change.
  static const GetoptTables tables = MakeTables();
  // getopt_long skips argv[0], so a program name has to stand in front, and optind counts it too.
  std::vector<std::string> words{"vep"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of words, so words must not grow or change from here on.
  for (std::string& word : words) argv.push_back(word.data());
  // argv ends with a null pointer, as main's does; argc does not count it.
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  CommandLine line;
  Options scratch;  // each value is tried here, so that a bad one is refused at once
  // Keeps getopt_long from printing its own messages, as Refusal words them.
  opterr = 0;
  optind = 0;  // glibc: start afresh, as on every call
  int code = 0;
  while ((code = getopt_long(argc, argv.data(), tables.letters.c_str(), tables.longs.data(),
                             nullptr)) != -1) {
    // After a refused long word optind stands one past it. Within a group of letters it may not,
    // but then optopt is not 0 and Refusal goes by the letter instead of the word.
    if (code == '?') return Refused(Refusal(argv[optind - 1], optopt));
    // For a missing value the code is ':' and optopt tells the option. A row is always found here,
    // because unknown options have been refused above.
    const int row = RowOf(code == ':' ? optopt : code);
    if (code == ':') return Refused(std::string("--") + kOptions[row].name + " needs a value");
    const OptionRow& r = kOptions[row];
    // Copied into a string of its own; optarg is read only for a row that takes a value.
    const std::string value = r.takes_value ? optarg : "";
    if (std::string error = r.apply(scratch, value); !error.empty()) return Refused(error);
    line.given.emplace_back(row, value);
  }
  // The "+" in letters keeps getopt_long from reordering argv, so optind counts in words as well.
  // It may equal the size of words, which leaves no words; a "--" before them is already skipped.
  line.words.assign(words.begin() + optind, words.end());
  return line;
}

// A flag's value in the configuration file.
std::optional<bool> Flag(const std::string& value) {
  // The whole value must match, in either case: "YES" is good and "y" is neither yes nor no.
  for (const char* yes : {"yes", "true", "on", "1"}) {
    if (strcasecmp(value.c_str(), yes) == 0) return true;
  }
  for (const char* no : {"no", "false", "off", "0"}) {
    if (strcasecmp(value.c_str(), no) == 0) return false;
  }
  return std::nullopt;
}

// One line of the configuration file, applied as its option would be.
std::string TakeConfigLine(Options& o, const std::string& key, const std::string& value) {
  for (const OptionRow& r : kOptions) {
    // An option that is not meant for the file, such as batch, is passed over and ends as an
    // unknown key.
    if (!r.in_config || key != r.name) continue;
    if (r.takes_value) return r.apply(o, value);
    const std::optional<bool> on = Flag(value);
    if (!on) return key + " takes yes or no, not " + pc::Quote(value);
    // Applying a flag can only switch it on, so a "no" applies nothing and leaves the setting as
    // it is.
    return *on ? r.apply(o, "") : "";
  }
  return "unknown key " + pc::Quote(key);
}

// The configuration file that the command line names, or the default one.
std::string ReadConfig(const CommandLine& line, const Environment& env, Options& o) {
  std::string path;
  bool named = false;
  for (const auto& [row, value] : line.given) {
    const std::string name = kOptions[row].name;
    // Wins over --config on either side of it, since the loop returns before a file is read.
    if (name == "no-config") return "";
    if (name == "config") {
      // When --config is given more than once, the last path is the one read.
      path = value;
      named = true;
    }
  }
  if (!named) {
    // With neither variable set no default file is read, not even /etc/vep.conf.
    if (env.home == nullptr && env.config_home == nullptr) return "";
    path = DefaultConfigPath(env);
  }
  // named also serves as must_exist: a file asked for has to be there, while a missing default
  // file counts as empty.
  return ReadConfigFile(path, named, [&o](const std::string& key, const std::string& value) {
    return TakeConfigLine(o, key, value);
  });
}

// The words after the options make the command tail, or a batch's disks.
// A sheet of labels is drawn, never sent to a dot-matrix printer as bytes.
std::string CheckStock(const Options& o) {
  if (std::string error = stock::CheckFirst(o.stock, o.placement.first); !error.empty()) {
    return error;
  }
  const bool drawn = o.printer.starts_with("pdf:") || o.printer.starts_with("lp:") ||
                     o.printer.starts_with("png:");
  if (o.stock.sheet() && !drawn) {
    return "the sheet stock " + o.stock.name +
           " needs --printer=pdf:FILE, lp:QUEUE or png:DIR, not the printer " +
           pc::QuoteName(o.printer);
  }
  return "";
}

// Standard output takes one of the catalogue and the printer, and the
// catalogue's format there.
std::string CheckCatalogue(Options& o) {
  // An empty catalog is not "-" either, so --catalog-format without --catalog is refused here too.
  if (o.catalog_format_given && o.catalog != "-") {
    return "--catalog-format goes only with --catalog=-; a file's format is its extension";
  }
  // For a file TakeCatalogue has already set the format.
  if (o.catalog != "-") return "";
  if (o.printer == "-") {
    return "--catalog=- and --printer=-: standard output takes one of them, not both";
  }
  // Replaces what an earlier --catalog may have left: --catalog=a.json --catalog=- gives csv, not
  // json.
  o.catalog_format = o.catalog_format_given.value_or(CatalogueFormat::kCsv);
  return "";
}

// Checks how the options go together and returns the first failure. Each kind of run returns once
// its own rules are met: text replies, then queries, then runs with the screen or a survey, and
// batches last. The order matters, as later checks rely on the earlier kinds being gone. The words
// become the command tail or, in a batch, the disks; batch_option is empty when no batch-only
// option was given.
OptionsResult Finish(Options o, std::vector<std::string> words, const std::string& batch_option) {
  // Answered before the combinations are looked at, so --help works beside options that would
  // clash.
  if (o.help || o.version || o.list_stocks) return OptionsResult{o, ""};
  if (std::string error = CheckStock(o); !error.empty()) return Fail(error);
  if (o.survey != 0 && (o.survey == 'A' ? o.drive_a : o.drive_b).empty()) {
    // Setting bit 0x20 gives the small letter, so a survey of 'A' asks for --drive-a.
    return Fail(std::string("--survey=") + o.survey + " needs --drive-" +
                static_cast<char>(o.survey | 0x20) + "=PATH");
  }
  if (o.format_given && o.survey == 0) return Fail("--format goes only with --survey");
  // Past the check above, a format other than text means a survey that writes a catalogue, so
  // either that or --catalog gives the checksums a place to go.
  if (o.checksums && o.catalog.empty() && o.format == SurveyFormat::kText) {
    return Fail("--checksums goes only with a catalogue: --catalog or --format=csv|json");
  }
  const bool query = !o.find.empty() || o.duplicates;
  if (query) {
    if (o.catalog.empty()) {
      return Fail(std::string(o.duplicates ? "--duplicates" : "--find") +
                  " needs --catalog=FILE.sqlite, the catalogue to read");
    }
    if (o.batch || o.survey != 0 || !words.empty()) {
      return Fail("--find and --duplicates only read a catalogue: no --batch, --survey or disks");
    }
    // Returns before the rules for batches, so --catalog needs no --batch here.
    return OptionsResult{o, ""};
  }
  if (!o.catalog.empty() && !o.batch) {
    return Fail("--catalog goes only with --batch, --find or --duplicates");
  }
  if (o.printer == "-" && !o.batch) {
    return Fail("--printer=- goes only with --batch: the screen is on standard output");
  }
  if (!o.batch) {
    // Comes before the words are counted: for "--copies=2 a.img b.img" the message names the
    // missing --batch and not b.img as an extra operand.
    if (!batch_option.empty()) return Fail(batch_option + " goes only with --batch");
    if (words.size() > 1) return Fail("extra operand " + pc::Quote(words[1]));
    // getopt_long would have read such a word as an option, so it gets here only after "--". A
    // lone "-" is let through as a command tail.
    if (!words.empty() && words[0].starts_with("-") && words[0] != "-") {
      return Fail(pc::Quote(words[0]) + " is not a command tail such as /F3A");
    }
    if (!words.empty()) o.command_tail = words[0];
    return OptionsResult{o, ""};
  }
  if (!o.drive_a.empty() || !o.drive_b.empty()) {
    return Fail("--batch puts each DISK in drive A: itself; leave out --drive-a and --drive-b");
  }
  // Whether the list file names a disk is not known here; main finds out when it reads the list.
  if (words.empty() && o.files_from.empty()) {
    return Fail("--batch needs at least one DISK: a disk image, device or folder");
  }
  if (o.null && o.files_from.empty()) return Fail("--null goes only with --files-from");
  if (o.choices.lq && o.choices.plain_rules) {
    return Fail(
        "--lq and --plain-rules: the program's command tail takes one of Q and R, not both");
  }
  // Run for batches only, since a query has returned with its catalogue path and no other run
  // takes one.
  if (std::string error = CheckCatalogue(o); !error.empty()) return Fail(error);
  o.disks = std::move(words);
  // A batch passes these choices on as a command tail, in the form a user would type. The copies
  // and the master mark have no place in it and stay in choices.
  o.command_tail = BatchCommandTail(o.choices);
  return OptionsResult{o, ""};
}

}  // namespace

OptionsResult ParseOptions(const std::vector<std::string>& args, const Environment& env) {
  const CommandLine line = ReadWords(args);
  // A bad command line is refused before the configuration file is opened.
  if (!line.error.empty()) return Fail(line.error);
  Options o;
  if (std::string error = ReadConfig(line, env, o); !error.empty()) return Fail(error);
  // Applied over the configuration file and before the given options, so --printer still overrides
  // VEP_PRINTER. A variable that is set but empty counts as not set, here and for NO_COLOR.
  if (env.printer != nullptr && *env.printer != '\0') o.printer = env.printer;
  if (env.no_color != nullptr && *env.no_color != '\0') o.mono = true;
  std::string batch_option;  // the first option that only a batch takes
  for (const auto& [row, value] : line.given) {
    const OptionRow& r = kOptions[row];
    // The result is not looked at, because ReadWords has tried the same value. An option given
    // twice is applied twice: --copies=2 --copies=5 leaves 5.
    r.apply(o, value);
    // Only the first is kept, as Finish names one option in its message.
    if (r.batch_only && batch_option.empty()) batch_option = std::string("--") + r.name;
  }
  return Finish(std::move(o), line.words, batch_option);
}

std::string DefaultConfigPath(const Environment& env) {
  std::string user;
  // A config_home that is empty or relative is passed over for home. One that begins with a slash
  // rules home out, even when it holds no vep.conf; the choice is then /etc/vep.conf.
  if (env.config_home != nullptr && *env.config_home == '/') {
    user = std::string(env.config_home) + "/vep/vep.conf";
  } else if (env.home != nullptr && *env.home != '\0') {
    user = std::string(env.home) + "/.config/vep/vep.conf";
  }
  struct stat st {};
  // Asks only whether the file exists. One that is there but cannot be read is still chosen, and
  // ReadConfigFile reports it.
  if (!user.empty() && stat(user.c_str(), &st) == 0) return user;
  return "/etc/vep.conf";
}

// Spells the choices in five places after the slash: lq, size 3, unsorted and style 5 give /Q3AX5.
// The drive is A in every tail, which is why a batch takes no drives of its own.
std::string BatchCommandTail(const BatchChoices& choices) {
  // Printer or rules, size, drive A:, the order of the files, style; "F"
  // changes nothing in either letter's place.
  const char printer = choices.lq ? 'Q' : choices.plain_rules ? 'R' : 'F';
  // The case of both has to be tested first, or X would be chosen and the unstacked part lost.
  const char files = choices.unsorted && choices.unstacked ? 'U'
                     : choices.unsorted                    ? 'X'
                     : choices.unstacked                   ? 'Z'
                                                           : 'F';
  return std::string("/") + printer + static_cast<char>('0' + choices.size) + 'A' + files +
         static_cast<char>('0' + choices.style);
}

// Each line fits a terminal of 80 columns.
std::string UsageText() {
  // Adjacent literals join into one string. The ranges and defaults are written out by hand, so a
  // changed limit or a new row in kOptions has to be entered here as well.
  return "Usage: vep [OPTION]... [/PSDFT]\n"
         "  or:  vep --batch [BATCH OPTION]... [OPTION]... DISK...\n"
         "Makes labels for 3.5-inch diskettes and prints them on Epson FX and LQ\n"
         "printers.\n"
         "Example: vep --drive-a=IMAGE|DEVICE|FOLDER /F3A\n"
         "\n"
         "  --drive-a=PATH           drive A: is this disk image, floppy device or folder\n"
         "  --drive-b=PATH           drive B: likewise\n"
         "  --printer=WHERE          where printed labels go (default $VEP_PRINTER, or\n"
         "                           else lpt1.prn):\n"
         "                             FILE      a file, appended to\n"
         "                             DEVICE    a printer device such as /dev/usb/lp0\n"
         "                             lp:QUEUE  raw jobs on the CUPS queue QUEUE\n"
         "                             png:DIR   PNG pictures of the labels in folder DIR\n"
         "                             pdf:FILE  one PDF of the labels, with real text\n"
         "                           (with a sheet stock lp: sends PDF jobs, png: sheets)\n"
         "  --printer-timeout=SECONDS  how long a printer may refuse a byte (default 5)\n"
         "  --stock=NAME             what labels are on: tractor (default) or a sheet\n"
         "                           such as \"Avery 5196\"; --stock=list lists them,\n"
         "                           --stock=list=WORD those that hold WORD\n"
         "  --fit=shrink|grow|each|none  how a label's print fits: all shrunk by one\n"
         "                           scale (the default on sheets), also enlarged, each\n"
         "                           by its own, or true size, clipped (tractor default)\n"
         "  --first=N                start on label N of the first sheet\n"
         "  --offset=X,Y             shift the drawing, in mm, in or pt (as in 1.5mm,0)\n"
         "  --margin=LENGTH          keep the print this far inside each label (default:\n"
         "                           the template's markup margin, else 1/16 in.)\n"
         "  --outlines               draw the outlines of the labels\n"
         "  --crop-marks             draw crop marks beside the labels of a sheet\n"
         "  --mono                   a monochrome display (also when NO_COLOR is set)\n"
         "  --color                  colours even where NO_COLOR or the configuration\n"
         "                           file says otherwise\n"
         "  --logo=FILE              the logo file, instead of MYLOGO.TXT of the current\n"
         "                           folder\n"
         "  --config=FILE            the configuration file to read (default\n"
         "                           ~/.config/vep/vep.conf, else /etc/vep.conf)\n"
         "  --no-config              read no configuration file\n"
         "  --sound=auto|off         play the tones where there is a sound device\n"
         "                           (default auto)\n"
         "  --survey=A|B             survey that drive, print its totals and files and\n"
         "                           exit; needs no terminal\n"
         "  --batch                  print the labels of each DISK (image, device or\n"
         "                           folder) in turn without the screen, answering every\n"
         "                           question as Enter would; one line per disk on\n"
         "                           standard error\n"
         "  --size=1-4               batch label size: 1 2 in. flat (default), 2 2 in.,\n"
         "                           3 2 7/8 in., 4 3 in. wraparound\n"
         "  --style=1-6              batch label style: 1 Logo + Notes + Files (default),\n"
         "                           2 Logo + Notes, 3 Logo + Files, 4 Notes + Files,\n"
         "                           5 Only Files, 6 Only Notes\n"
         "  --copies=N               batch labels per disk, 1-99 (default 1)\n"
         "  --master                 batch: the first label of each disk marked for the\n"
         "                           master disk\n"
         "  --lq                     batch: an LQ (24-pin) printer instead of FX\n"
         "  --plain-rules            batch: \"-\" and \"|\" for rules and separators (as /R)\n"
         "  --unsorted               batch: the files in the order found (as X)\n"
         "  --unstacked              batch: the files across the rows (as Z; both: U)\n"
         "  --files-from=FILE        batch: more disks, one a line of FILE (- for\n"
         "                           standard input), after those on the command line\n"
         "  --null                   batch: the names of --files-from end with NUL\n"
         "  --jobs=N                 batch: disks surveyed side by side (default: one a\n"
         "                           core); the labels still print in the order given\n"
         "  --catalog=FILE           batch: every disk, file and directory, written as\n"
         "                           each disk is done; FILE.csv, .json, .jsonl, .sqlite\n"
         "                           or .db; - for standard output\n"
         "  --catalog-format=csv|json|jsonl  batch: the format of --catalog=- (csv)\n"
         "  --checksums              the catalogue gives each file's CRC-32 and SHA-1\n"
         "  --find=PATTERN           with --catalog=FILE.sqlite: the files whose names\n"
         "                           match (DOS wildcards or a word, in either case)\n"
         "  --duplicates             with --catalog=FILE.sqlite: the disks of the same\n"
         "                           image and the files found on more than one disk\n"
         "  --format=text|csv|json   --survey: the totals and rows, or a catalogue\n"
         "  -h, --help               show this text and exit\n"
         "  -V, --version            show the version and exit\n"
         "\n"
         "After the options, the program's own options, in one word after a slash:\n"
         "  /PSDFT  P: Q an LQ printer, R plain rules;\n"
         "          S: label size 1-4 (5-9: the same with the sound off);\n"
         "          D: drive A or B;\n"
         "          F: U unsorted and unstacked, X unsorted, Z unstacked;\n"
         "          T: label style 1-7.\n"
         "          Any other letter, such as F, fills a place and changes nothing.\n"
         "Example: vep --drive-a=disk.img /F3A\n"
         "\n"
         "The whole manual: man vep\n";
}

}  // namespace vep::app
