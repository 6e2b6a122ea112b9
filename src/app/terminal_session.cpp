#include "app/terminal_session.h"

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
  std::string closing;
  {
    pc::Terminal terminal;
    pc::Pc pc(pc::Devices{clock, terminal, terminal, sound, std::move(printer),
                          options.mono || !terminal.HasColours(), options.drive_a, options.drive_b,
                          ""});
    pc::PrinterPort& port = pc.printer();
    // A fault ends the program on the spot, where nothing can be built: the
    // report it gives is built beforehand.
    auto prepare = [&port] { pc::PrepareClosingReport(ClosingReport(port)); };
    port.WatchReport(prepare);
    prepare();
    try {
      RunProgram(pc, options.command_tail);
    } catch (const pc::TerminalEnd&) {
      // Ended by a signal: the printer and the report still get their turn.
    } catch (const std::exception& e) {
      failure = e.what();
      status = 1;
    }
    if (!FinishPrinting(port).empty()) status = 1;
    prepare();
    closing = ClosingReport(port);
  }
  if (!failure.empty()) common::Write(stderr, "vep: " + failure + "\n");
  common::Write(stderr, closing);
  pc::PrepareClosingReport("");
  // The caller learns of the signal as if nothing had caught it.
  if (int sig = pc::EndSignal()) pc::DieOf(sig);
  return status;
}

}  // namespace vep::app
