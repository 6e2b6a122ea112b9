/*
 * Runs a print job from the questions to the last label. RunPrintJob repeats AskCopies and
 * AwaitPrinterReady until both succeed, then prints one label at a time, with CheckAbort called at
 * the end of each. The steps share run.job for the counts, run.label.title for the marked title
 * and run.entry.EntryExit for how the last question was left.
 */
#include "label/print_job.h"

#include <string>

#include "label/composition.h"
#include "label/label_blocks.h"
#include "label/printer_output.h"
#include "run/function_key_numbers.h"
#include "ui/colours.h"
#include "ui/line_editor.h"
#include "ui/screen_answers.h"
#include "ui/sound_prompts.h"

namespace vep::label {

namespace {

// The questions of the job and the column of the master-disk answer.
constexpr ui::ScreenText kCopiesQuestion{10, 17, "How many labels do you want to print? (1-99)"};
constexpr ui::ScreenText kMasterQuestion{12, 17,
                                         "Is one label for the original Master Disk? (Y/N)"};
constexpr int kMasterAnswerColumn = 67;

// Drops the mark by position, so it relies on the mark starting at character 19. These 18
// characters and a three-character mark make 21, the title width of a label.
std::string PlainTitle(const Run& run) { return run.label.title.substr(0, 18); }

void Blank(Run& run, int row, int col, int width) {
  ui::PrintAt(run, row, col, std::string(static_cast<std::size_t>(width), ' '));
}

// A number as BASIC prints it: a blank or the sign in front, a blank after.
std::string BasicNumber(double value) {
  // The fraction is cut off: 12 gives " 12 " and -3 gives "-3 ".
  const long whole = static_cast<long>(value);
  return (whole < 0 ? "-" : " ") + std::to_string(whole < 0 ? -whole : whole) + " ";
}

void ShowCopiesPanel(Run& run) {
  for (int row = 7; row <= 19; ++row) Blank(run, row, 12, 59);
  Blank(run, 4, 12, 59);
  ui::PrintAt(run, 8, 17, run.label.status_line);
  Blank(run, 10, 18, 50);
  Blank(run, 13, 18, 50);
  ui::PrintAt(run, kCopiesQuestion);
}

// The number of copies; false for Esc.
bool AskCount(Run& run) {
  for (;;) {
    ui::PromptBeep(run);
    run.job.PrintedCount = 0;
    double& copies = run.job.CopiesField;
    run.entry.FieldWidth = 2;
    ui::EnterAt(run, 10, 62);
    ui::AnswersOf(run).Copies(run, copies);
    run.screen().Color(4, 3);
    ui::PrintAt(run, 10, 61, BasicNumber(copies));
    if (run.entry.EntryExit == Exit::Escape) return false;
    // The range is tested before the conversion to int, so CopyCount only gets 1 to 99; any other
    // number or exit but Esc asks again.
    if (run.entry.EntryExit == Exit::Accept && copies >= 1 && copies <= 99) {
      run.job.CopyCount = static_cast<int>(copies);
      return true;
    }
    // Asked again with the number in the field: the sign of a negative one
    // must not stay in front of it.
    ui::PrintAt(run, 10, 61, " ");
  }
}

}  // namespace

bool AskCopies(Run& run) {
  ShowCopiesPanel(run);
  for (;;) {
    if (!AskCount(run)) return false;
    run.screen().Color(0, 3);
    ui::PrintAt(run, kMasterQuestion);
    ui::PromptBeep(run);
    std::string answer = "N";
    ui::EnterAt(run, kMasterQuestion.row, kMasterAnswerColumn);
    ui::AnswersOf(run).Master(run, answer);
    run.screen().Color(4, 3);
    ui::PrintAt(run, kMasterQuestion.row, kMasterAnswerColumn, answer);
    // Back returns to the number of copies; the title is marked only after both answers stand.
    if (run.entry.EntryExit == Exit::Back) continue;
    if (run.entry.EntryExit == Exit::Escape) return false;
    run.label.plain_title = PlainTitle(run);
    run.label.title = run.label.plain_title + (answer == "Y" ? "  M" : "  *");
    return true;
  }
}

void FeedOneLine(Run& run) {
  SendCode(run, LineSpacing2);
  SendLineEnd(run);
  // The reset clears the page setup, so the page length is sent again, and the top of form moves
  // to where the paper now stands.
  SendCode(run, ResetPrinter);
  SendCode(run, LineSpacingEighth);
  SendCode(run, PageLengthLines, run.settings.PageLengthByte);
  SendCode(run, LineSpacing2);
  SendLineEnd(run);
  SendCode(run, LineSpacing8);
  SendLineEnd(run);
}

bool AwaitPrinterReady(Run& run) {
  run.screen().ShowCursor(false);
  run.screen().Color(31, 3);
  ui::PrintAt(run, 15, 25, "      Turn Your Printer ON");
  SendCode(run, PaperOutDetectOff);
  // The key feeds paper only while this prompt waits, so that the user can line up the labels;
  // both ways out disable it again.
  run.pc.traps().Arm(kLineFeedKey, [&run] { FeedOneLine(run); });
  run.pc.traps().Enable(kLineFeedKey);
  run.screen().Color(30, 4);
  ui::PrintAt(run, 15, 25, "  If the labels are lined up  ");
  ui::PrintAt(run, 16, 25, "     and the printer is ON    ");
  ui::PrintAt(run, 17, 25, "    Hit ANY KEY to continue   ");
  // Only a key pressed while the prompt shows starts the job, not one typed
  // ahead for an earlier question.
  run.pc.keyboard().Flush();
  // Set beforehand so that the test for Escape cannot see the exit of an earlier question.
  run.entry.EntryExit = Exit::Accept;
  ui::AnswersOf(run).PrinterReady(run);
  run.screen().Color(0, 3);
  for (int row = 15; row <= 17; ++row) Blank(run, row, 25, 30);
  if (run.entry.EntryExit == Exit::Escape) {
    run.pc.traps().Disable(kLineFeedKey);
    return false;
  }
  for (int hz = 50; hz <= 510; hz += 20) ui::PromptTone(run, hz, 0.125);
  // Drops keys hit during the tones, or an Esc among them would stop the job after its first
  // label.
  run.pc.keyboard().Flush();
  run.pc.traps().Disable(kLineFeedKey);
  TextMode(run);
  return true;
}

bool CheckAbort(Run& run) {
  if (!run.pc.keyboard().KeyWaiting()) return false;
  // Poll takes the key out of the buffer, so another key is used up and printing goes on. One key
  // is read per label: an Esc typed behind it is seen at the next label's check.
  auto key = run.pc.keyboard().Poll();
  if (!key || !key->Is(pc::chr::kEsc)) return false;
  run.screen().Color(14, 4);
  ui::PrintAt(run, 18, 26, " Printing Operation Terminated ");
  if (run.settings.SoundPrompts) run.pc.speaker().Play("L32DADADADA");
  run.pc.Pause(2.0);
  run.pc.traps().Disable(kHelpKey);
  return true;
}

JobResult RunPrintJob(Run& run) {
  for (;;) {
    if (!AskCopies(run)) {
      run.label.title = PlainTitle(run);
      return JobResult::kBack;
    }
    // The title must not change under a running job. The key is enabled again only when the user
    // backs out of the printer prompt; it is still disabled when printing ends.
    run.pc.traps().Disable(kEdgeTitleKey);
    if (AwaitPrinterReady(run)) break;
    run.label.title = PlainTitle(run);
    run.pc.traps().Enable(kEdgeTitleKey);
  }
  const AbortCheck check = [&run] { return CheckAbort(run); };
  // PrintedCount starts at 0 from AskCount. A label that ends in an abort is reported to the
  // printer but not counted here.
  while (run.job.PrintedCount < run.job.CopyCount) {
    const bool stopped =
        run.settings.LabelSize == 1 ? PrintFlatLabel(run, check) : PrintWrapLabel(run, check);
    run.pc.printer().LabelPrinted();  // in full, even when Esc stops the job after it
    if (stopped) {
      run.pc.printer().EndJob();
      return JobResult::kAborted;
    }
    ++run.job.PrintedCount;
    // Only the first label can carry the master mark: three copies answered with Y print M, * and
    // *.
    run.label.title = PlainTitle(run) + "  *";
  }
  run.pc.printer().EndJob();
  return JobResult::kPrinted;
}

}  // namespace vep::label
