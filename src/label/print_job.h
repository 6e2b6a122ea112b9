#pragma once

#include "run/run.h"

namespace vep::label {

enum class JobResult { kPrinted, kBack, kAborted };

// Copies, the printer-ready prompt and the labels; from the notes dialog.
JobResult RunPrintJob(Run& run);

// The steps of the job.
bool AskCopies(Run& run);          // false: back
bool AwaitPrinterReady(Run& run);  // false: back
void FeedOneLine(Run& run);
bool CheckAbort(Run& run);  // true: the user stopped the job

}  // namespace vep::label
