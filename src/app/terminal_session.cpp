#include "app/terminal_session.h"

#include <iostream>

#include "app/printer_choice.h"
#include "app/program.h"
#include "pc/audible_speaker.h"
#include "pc/pc.h"
#include "pc/terminal_restore.h"
#include "pc/terminal.h"

namespace vep::app {

int RunInTerminal(const Options& options, std::unique_ptr<pc::PrinterSink> printer) {
  pc::InstallTerminalSignalHandlers();
  pc::RealClock clock;
  pc::SilentSpeaker silent;
  std::unique_ptr<pc::SpeakerBackend> audible;
  if (options.sound == SoundChoice::kAuto) audible = pc::OpenAudibleSpeaker();
  pc::SpeakerBackend& sound = audible ? *audible : silent;
  int status = 0;
  std::string failure;
  std::string report;
  {
    pc::Terminal terminal;
    pc::Pc pc(pc::Devices{clock, terminal, terminal, sound, std::move(printer),
                          options.mono || !terminal.HasColours(), options.drive_a,
                          options.drive_b, ""});
    try {
      RunProgram(pc, options.command_tail);
    } catch (const std::exception& e) {
      failure = e.what();
      status = 1;
    }
    report = FinishPrinting(pc.printer());
  }
  if (!failure.empty()) std::cerr << "vep: " << failure << "\n";
  if (!report.empty()) std::cerr << "vep: " << report << "\n";
  return report.empty() ? status : 1;
}

}  // namespace vep::app
