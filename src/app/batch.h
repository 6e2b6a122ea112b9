#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "app/options.h"
#include "pc/clock.h"
#include "pc/printer_port.h"

namespace vep::app {

// Where a batch runs: the date its labels carry, and the program's own drive
// C: (empty for the current directory), where MYLOGO.TXT is read.
struct BatchMachine {
  pc::Date today;
  std::string own_drive;
};

// Makes the labels of options.disks without the screen, as one run of the
// program would: each disk goes into drive A: in turn, as a user would change
// the diskette. options.jobs parts of the disks run side by side; the labels
// reach the printer in the order given, and the catalogue, when asked for,
// holds the disks in that order. Says how each disk went, one line each in
// that order, on progress. The exit status: 0 when every disk got its labels,
// 1 otherwise, 2 when the catalogue cannot be opened (nothing is read then). An end signal (SIGINT,
// SIGTERM, SIGHUP, with the handlers of pc::InstallTerminalSignalHandlers) stops every part at its
// next step; the bytes gathered still go out and every disk still gets its line.
int RunBatch(const Options& options, std::unique_ptr<pc::PrinterSink> printer,
             std::ostream& progress, const BatchMachine& machine);

}  // namespace vep::app
