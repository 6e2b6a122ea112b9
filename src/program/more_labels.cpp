/*
 * Asks after a printed job whether to go on, and turns the two answers into a MoreLabels value for
 * the main flow. Y to the first question prints again for the same disk, N leads to the second
 * question, and N there as well quits. Back starts again at the first question, while Esc at
 * either one disables the help key and returns kBack.
 */
#include "program/more_labels.h"

#include <string>

#include "program/function_keys.h"
#include "ui/colours.h"
#include "ui/line_editor.h"
#include "ui/screen_answers.h"
#include "ui/sound_prompts.h"

namespace vep::program {

namespace {

// The two questions and the column of their answers.
constexpr ui::ScreenText kSameDiskQuestion{15, 15,
                                           "Would you like to print more Labels for this disk ? "};
constexpr ui::ScreenText kDifferentDiskQuestion{
    17, 15, "Would you like to print Labels for a different disk ?"};
constexpr int kMoreLabelsAnswerColumn = 67;

using Question = void (Answers::*)(Run&, std::string&);

// Asks at a row, default N, and shows the answer in red on cyan.
std::string Ask(Run& run, int row, Question question) {
  ui::PromptBeep(run);
  // Set anew for each question, so an earlier answer is not offered again when the loop repeats.
  std::string answer = "N";
  ui::EnterAt(run, row, kMoreLabelsAnswerColumn);
  (ui::AnswersOf(run).*question)(run, answer);
  run.screen().Color(4, 3);
  ui::PrintLineAt(run, row, kMoreLabelsAnswerColumn, answer);
  ui::SelectFieldColours(run);
  return answer;
}

}  // namespace

MoreLabels AskMoreLabels(Run& run) {
  ui::SelectFieldColours(run);
  ui::PrintAt(run, kSameDiskQuestion);
  for (;;) {
    const std::string same = Ask(run, kSameDiskQuestion.row, &Answers::SameDisk);
    if (run.entry.EntryExit == Exit::Back) continue;
    if (run.entry.EntryExit == Exit::Escape) {
      DisableKey(run, kHelpKey);
      return MoreLabels::kBack;
    }
    // The help key stays on here, since the flow goes straight to Print(), which sets its own help
    // topic.
    if (same == "Y") return MoreLabels::kSameDisk;

    // Drops keys typed ahead, which could otherwise answer the second question before it is read.
    run.pc.keyboard().Flush();
    ui::SelectFieldColours(run);
    ui::PrintLineAt(run, kDifferentDiskQuestion);
    const std::string different = Ask(run, kDifferentDiskQuestion.row, &Answers::DifferentDisk);
    if (run.entry.EntryExit == Exit::Back) continue;
    if (run.entry.EntryExit == Exit::Escape) {
      DisableKey(run, kHelpKey);
      return MoreLabels::kBack;
    }
    if (different == "Y") {
      run.screen().Color(7, 1);
      ui::PrintLineAt(run, 2, 41, std::string(30, ' '));
      DisableKey(run, kHelpKey);
      return MoreLabels::kDifferentDisk;
    }
    ui::PromptTone(run, 55, 2);
    run.pc.keyboard().Flush();
    return MoreLabels::kQuit;
  }
}

}  // namespace vep::program
