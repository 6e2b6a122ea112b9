#include "app/terminal_session.h"

#include "app/labels_report.h"
#include "app/printer_choice.h"
#include "app/program.h"
#include "common/standard_output.h"
#include "pc/audible_speaker.h"
#include "pc/pc.h"
#include "pc/terminal.h"
#include "pc/terminal_restore.h"

namespace vep::app {

int RunInTerminal(const Options& options, std::unique_ptr<pc::PrinterSink> printer) {
  pc::InstallTerminalSignalHandlers();
  pc::RealClock clock;
  pc::SilentSpeaker silent;
  pc::SpeakerOnDemand audible;
  pc::SpeakerBackend& sound =
      options.sound == SoundChoice::kAuto ? static_cast<pc::SpeakerBackend&>(audible) : silent;
  int status = 0;
  std::string failure;
  std::string labels;
  std::string remark;
  std::string report;
  {
    pc::Terminal terminal;
    pc::Pc pc(pc::Devices{clock, terminal, terminal, sound, std::move(printer),
                          options.mono || !terminal.HasColours(), options.drive_a, options.drive_b,
                          ""});
    try {
      RunProgram(pc, options.command_tail);
    } catch (const pc::TerminalEnd&) {
      // Ended by a signal: the printer and the report still get their turn.
    } catch (const std::exception& e) {
      failure = e.what();
      status = 1;
    }
    labels = LabelsReport(pc.printer());
    report = FinishPrinting(pc.printer());
    remark = PrinterRemark(pc.printer().sink());
  }
  if (!failure.empty()) common::Write(stderr, "vep: " + failure + "\n");
  common::Write(stderr, "vep: " + labels + "\n");
  if (!remark.empty()) common::Write(stderr, "vep: " + remark + "\n");
  if (!report.empty()) common::Write(stderr, "vep: " + report + "\n");
  // The caller learns of the signal as if nothing had caught it.
  if (int sig = pc::EndSignal()) pc::DieOf(sig);
  return report.empty() ? status : 1;
}

}  // namespace vep::app
