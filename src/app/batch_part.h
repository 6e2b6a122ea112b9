#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/options.h"
#include "app/ordered_catalogue.h"
#include "app/ordered_printer.h"
#include "pc/printer_port.h"
#include "run/survey_result.h"

namespace vep::app {

// How one disk of a batch went.
struct DiskOutcome {
  bool reached = false;        // the program got to this disk
  bool found_nothing = false;  // its survey found no file and no directory
  bool surveyed = false;       // its survey went to the end
  int files = 0;
  int labels = 0;
  int files_shown = 0;        // the files its labels name
  bool lists_files = false;   // the style prints a file block
  std::uint64_t dropped = 0;  // bytes the printer refused at once
  bool damaged = false;       // read in part (by its catalogue, when there is one)
  std::string why;            // why the program ended at this disk, if it did
};

// A run of the program over some of a batch's disks, one after the other.
struct BatchPart {
  const Options& options;
  const BatchMachine& machine;
  const std::vector<std::string>& disks;  // all the batch's disks
  int index = 0;                          // of the part, from 0
  int first = 0;                          // the part's disks: first to last - 1
  int last = 0;
  bool final = false;                     // the program quits after the part's last disk
  OrderedCatalogue* catalogue = nullptr;  // where each disk's catalogue goes, when asked for
};

struct PartOutcome {
  std::vector<DiskOutcome> disks;  // first to last - 1
  pc::PrinterStatus last_failure = pc::PrinterStatus::kAccepted;
  bool restarts = false;  // the program would start afresh before the next disk
};

// Runs the part's program on a PC of its own, printing through printer.
PartOutcome RunPart(const BatchPart& part, OrderedPrinter& printer);

}  // namespace vep::app
