#pragma once

#include "run/run.h"
#include "ui/colours.h"

namespace vep::label {

// The questions of the job and the column of the master-disk answer.
inline constexpr ui::ScreenText kCopiesQuestion{10, 17,
                                                "How many labels do you want to print? (1-99)"};
inline constexpr ui::ScreenText kMasterQuestion{12, 17,
                                                "Is one label for the original Master Disk? (Y/N)"};
inline constexpr int kMasterAnswerColumn = 67;

enum class JobResult { kPrinted, kBack, kAborted };

// Copies, the printer-ready prompt and the labels; from the notes dialog.
JobResult RunPrintJob(Run& run);

// The steps of the job.
bool AskCopies(Run& run);          // false: back
bool AwaitPrinterReady(Run& run);  // false: back
void FeedOneLine(Run& run);
bool CheckAbort(Run& run);  // true: the user stopped the job

}  // namespace vep::label
