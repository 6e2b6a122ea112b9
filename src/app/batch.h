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

// Makes the labels of options.disks in one run of the program, without the
// screen: each disk goes into drive A: in turn, as a user would change the
// diskette. Says how each disk went, one line each, on progress. The exit
// status: 0 when every disk got its labels, 1 otherwise.
// How many of a disk's files a label of the choices shows.
int FilesOnLabel(const BatchChoices& choices, int files);

int RunBatch(const Options& options, std::unique_ptr<pc::PrinterSink> printer,
             std::ostream& progress, const BatchMachine& machine);

}  // namespace vep::app
