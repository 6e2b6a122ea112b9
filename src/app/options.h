#pragma once

#include <optional>
#include <string>
#include <vector>

#include "stock/placement.h"
#include "stock/stock.h"

namespace vep::app {

enum class SoundChoice { kAuto, kOff };

// The answers a batch gives for every diskette: what a user would pick in the
// menus and type at the copies and master-disk questions.
struct BatchChoices {
  int size = 1;   // label size, 1-4
  int style = 1;  // label style, 1-6
  int copies = 1;
  bool master = false;
  bool lq = false;
  bool plain_rules = false;  // "-" and "|" for rules and separators
  bool unsorted = false;
  bool unstacked = false;
};

// What --survey writes: the program's totals and rows, or a catalogue.
enum class SurveyFormat { kText, kCsv, kJson };

// What a catalogue is written as: by the file's extension, or for standard
// output by --catalog-format.
enum class CatalogueFormat { kCsv, kJson, kJsonl, kSqlite };

// What the Linux command line asks for. Our options come first; the words
// after them make the DOS command tail.
struct Options {
  std::string drive_a;
  std::string drive_b;
  std::string printer = "lpt1.prn";
  double printer_timeout = 5.0;
  bool mono = false;
  std::string logo;  // the logo file, instead of the current folder's MYLOGO.TXT
  SoundChoice sound = SoundChoice::kAuto;
  char survey = 0;  // 'A' or 'B': survey that drive and print what it holds, no screen
  bool help = false;
  bool version = false;
  // --batch: the labels of the disks are made without the screen.
  bool batch = false;
  BatchChoices choices;
  int jobs = 0;         // disks surveyed and composed side by side; 0: one per core
  std::string catalog;  // --catalog: the batch's disks and files, here ("-": standard output)
  CatalogueFormat catalog_format = CatalogueFormat::kCsv;
  std::optional<CatalogueFormat> catalog_format_given;  // --catalog-format
  bool checksums = false;   // --checksums: each file's CRC-32 and SHA-1 in the catalogue
  std::string find;         // --find: the names looked for in an SQLite catalogue
  bool duplicates = false;  // --duplicates: the same images and files in an SQLite catalogue
  SurveyFormat format = SurveyFormat::kText;
  bool format_given = false;
  std::vector<std::string> disks;
  std::string files_from;  // --files-from: more disks, one a line ("-": standard input)
  bool null = false;       // --null: the list's names end with NUL, not a line end
  // The DOS command tail; in a batch it is made from the choices.
  std::string command_tail;
  // What the labels are on, and how they are laid on a sheet.
  stock::Stock stock = stock::TractorStock();
  stock::Placement placement;
  bool list_stocks = false;  // --stock=list: show the stocks and exit
  std::string list_word;     // --stock=list=WORD: only those that hold WORD
};

struct OptionsResult {
  std::optional<Options> options;
  std::string error;  // set when options is empty
};

// What the environment says before the command line does; a null or empty
// value says nothing.
struct Environment {
  const char* printer = nullptr;      // VEP_PRINTER: the printer when --printer is not given
  const char* no_color = nullptr;     // NO_COLOR: start as --mono does
  const char* config_home = nullptr;  // XDG_CONFIG_HOME
  const char* home = nullptr;         // HOME, for ~/.config without XDG_CONFIG_HOME
};

// The words after the program's name, as getopt_long reads them, over the
// configuration file (the user's, else /etc/vep.conf; --config=FILE, or none
// with --no-config) and the environment: each later one overrides.
OptionsResult ParseOptions(const std::vector<std::string>& args, const Environment& env = {});

// The configuration file read when --config does not name one: the user's
// where it exists, else the system's.
std::string DefaultConfigPath(const Environment& env);

// The command tail that takes a batch's printer, size and style without their
// menus and drive A: without the drive menu, e.g. "/F2AF1".
std::string BatchCommandTail(const BatchChoices& choices);

std::string UsageText();

}  // namespace vep::app
