#include "app/terminal_session.h"

#include "app/labels_report.h"
#include "app/logo_files.h"
#include "app/printer_choice.h"
#include "common/standard_output.h"
#include "host/audible_speaker.h"
#include "images/dsk_process.h"
#include "pc/pc.h"
#include "program/program.h"
#include "terminal/terminal.h"
#include "terminal/terminal_restore.h"

namespace vep::app {

int RunInTerminal(const Options& options, std::unique_ptr<pc::PrinterSink> printer) {
  pc::InstallTerminalSignalHandlers();
  pc::RealClock clock;
  pc::SilentSpeaker silent;
  pc::SpeakerOnDemand audible;
  pc::SpeakerBackend& sound =
      options.sound == SoundChoice::kAuto ? static_cast<pc::SpeakerBackend&>(audible) : silent;
  pc::OpenResult<pc::Terminal> opened = pc::Terminal::Open();
  if (!opened) {
    common::Write(stderr, "vep: " + opened.Reason() + "\n");
    return 2;
  }
  std::unique_ptr<pc::Terminal> terminal = std::move(opened).Take();
  int status = 0;
  std::string failure;
  std::string closing;
  {
    pc::Pc pc(pc::Devices{clock, *terminal, *terminal, sound, std::move(printer),
                          options.mono || !terminal->HasColours(), options.drive_a, options.drive_b,
                          ""});
    pc.set_logo_files(LogoFilesFor(options));
    pc::PrinterPort& port = pc.printer();
    const std::optional<std::uint64_t> before = LabelsAlreadyThere(port.sink());
    // Drive A: is otherwise an open door for ever, with nothing to say why.
    const std::string hint = options.drive_a.empty()
                                 ? "vep: drive A: was not given; name a diskette with "
                                   "--drive-a=IMAGE|DEVICE|FOLDER\n"
                                 : "";
    // A fault ends the program on the spot, where nothing can be built: the
    // report it gives is built beforehand.
    auto report = [&port, before, &hint] { return hint + ClosingReport(port, before); };
    auto prepare = [&report] { pc::PrepareClosingReport(report()); };
    port.WatchReport(prepare);
    prepare();
    try {
      program::RunProgram(pc, options.command_tail);
    } catch (const pc::TerminalEnd&) {
      // Ended by a signal: the printer and the report still get their turn.
    } catch (const std::exception& e) {
      failure = e.what();
      status = 1;
    }
    if (!FinishPrinting(port).empty()) status = 1;
    prepare();
    closing = report();
  }
  // The shell's screen is back before anything is said on it.
  terminal.reset();
  if (!failure.empty()) common::Write(stderr, "vep: " + failure + "\n");
  common::Write(stderr, closing);
  pc::PrepareClosingReport("");
  // The caller learns of the signal as if nothing had caught it.
  if (int sig = pc::EndSignal()) {
    pc::EndDskReaders();
    pc::DieOf(sig);
  }
  return status;
}

}  // namespace vep::app
