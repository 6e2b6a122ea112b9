/*
 * Turns the command line into one kind of run: a text reply, a catalogue query, a drive survey, a
 * batch without the screen, or the program in the terminal. Each branch returns its own exit
 * status, and they stand in the order of what they need, so the printer is opened and the terminal
 * checked only when no earlier branch has returned. Messages about a refused start go through
 * Refuse.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ext/stdio_sync_filebuf.h>
#include <ostream>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/catalogue_queries.h"
#include "app/disk_list.h"
#include "app/options.h"
#include "app/printer_choice.h"
#include "app/survey_only.h"
#include "app/terminal_session.h"
#include "base/error_text.h"
#include "base/host_file.h"
#include "base/quote.h"
#include "common/standard_output.h"
#include "common/version.h"
#include "images/dsk_process.h"
#include "media/open_volume.h"
#include "stock/sheet_options.h"
#include "terminal/terminal.h"
#include "terminal/terminal_restore.h"

namespace {

// Exit status 2 marks a start that was refused, apart from the 1 of a stock search without a hit.
int Refuse(const std::string& message) {
  vep::common::Write(stderr, "vep: " + message + "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vep::app;
  using namespace vep::common;
  // A variable that is not set stays a null pointer here; ParseOptions tests for it.
  const Environment env{std::getenv("VEP_PRINTER"), std::getenv("NO_COLOR"),
                        std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")};
  const OptionsResult parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), env);
  if (!parsed.options) return Refuse(parsed.error + "\nTry 'vep --help' for more information.");
  Options options = *parsed.options;
  if (options.help || options.version) {
    Write(stdout, options.help ? UsageText() : VersionText("vep"));
    return FinishStandardOutput("vep", 0);
  }
  if (options.list_stocks) {
    // Warnings go to standard error, so the list on standard output stays fit for a pipe.
    const vep::stock::StockList stocks = vep::stock::ListOfStocks(options.list_word, pc::Quote);
    for (const std::string& warning : stocks.warnings) Write(stderr, "vep: " + warning + "\n");
    const std::string& list = stocks.text;
    if (list.empty()) {
      Write(stderr,
            "vep: no stock's name or description holds " + pc::Quote(options.list_word) + "\n");
      return 1;
    }
    Write(stdout, list);
    return FinishStandardOutput("vep", 0);
  }
  // An empty path means that the drive was not given, which is no error.
  for (const auto& [drive, path] : {std::pair{"A:", options.drive_a}, {"B:", options.drive_b}}) {
    if (!path.empty() && !pc::PathExists(path)) {
      return Refuse("drive " + std::string(drive) + " " + pc::QuoteName(path) +
                    ": no such file or directory");
    }
  }
  if (!options.logo.empty() && ::access(options.logo.c_str(), R_OK) != 0) {
    return Refuse("logo file " + pc::QuoteName(options.logo) + ": " + pc::ErrorText(errno));
  }
  // Queries only read a catalogue, so they are answered before any list, printer or terminal is
  // touched.
  if (!options.find.empty() || options.duplicates) {
    return FinishStandardOutput("vep", QueryCatalogue(options));
  }
  // The survey alone needs neither printer nor terminal.
  if (options.survey != 0) return FinishStandardOutput("vep", SurveyOnly(options, options.survey));
  if (!options.files_from.empty()) {
    std::string why;
    auto listed = ReadDiskListFile(options.files_from, options.null, why);
    if (!listed) return Refuse("--files-from " + pc::QuoteName(options.files_from) + ": " + why);
    // Disks named on the command line keep their place before those of the list.
    options.disks.insert(options.disks.end(), listed->begin(), listed->end());
    // ParseOptions accepts --files-from without a DISK, so a list that turns out empty is caught
    // here.
    if (options.disks.empty()) {
      return Refuse("--files-from " + pc::QuoteName(options.files_from) + " names no DISK");
    }
  }
  // A catalogue that cannot be written is found out before any disk is read for it.
  if (!options.catalog.empty() && options.catalog != "-") {
    if (std::string why = pc::UnwritableFile("the catalogue", options.catalog); !why.empty()) {
      return Refuse(why);
    }
  }
  // Opened after the checks above, so that a refused command line or catalogue leaves the printer
  // alone.
  pc::OpenResult<pc::PrinterSink> printer = OpenPrinter(options);
  if (!printer) return Refuse(printer.Reason());
  if (options.batch) {
    // Installed before the batch starts, so that EndSignal can tell afterwards whether a signal
    // came during it.
    pc::InstallTerminalSignalHandlers();
    // The progress lines go to standard error through stdio, as every other
    // message of the program does (libstdc++'s own buffer for std::cerr).
    __gnu_cxx::stdio_sync_filebuf<char> to_stderr(stderr);
    std::ostream progress(&to_stderr);
    // Held back until the signal has been looked at, because a signal takes the place of this
    // status.
    const int status = RunBatch(options, std::move(printer).Take(), progress,
                                BatchMachine{pc::RealClock().Today(), ""});
    // The caller learns of the signal as if nothing had caught it.
    if (int sig = pc::EndSignal()) {
      pc::EndDskReaders();
      pc::DieOf(sig);
    }
    return status;
  }
  // Tested only here, since a batch, a survey or a query may run with its output redirected.
  if (std::optional<std::string> why = pc::Terminal::CheckStdio()) return Refuse(*why);
  return RunInTerminal(options, std::move(printer).Take());
}
