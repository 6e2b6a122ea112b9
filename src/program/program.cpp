#include "program/program.h"

#include <optional>
#include <string>

#include "program/startup.h"
#include "run/run.h"

namespace vep::program {

namespace {

// The current drive and directory the program started in.
struct StartPlace {
  int drive;
  std::optional<std::string> directory;
};

StartPlace PlaceNow(pc::Dos& dos) { return {dos.CurrentDrive(), dos.CurrentDirectory(0)}; }

// A restart can interrupt the survey while the diskette is current; start-up
// reads the logo file where the program was started, so it goes back there.
void ReturnTo(pc::Dos& dos, const StartPlace& place) {
  dos.SelectDrive(place.drive);
  if (place.directory) dos.ChangeDirectory("\\" + *place.directory);
}

}  // namespace

void RunProgram(pc::Pc& pc, const std::string& command_tail, SurveyObserver* watcher,
                Answers* answers) {
  const StartPlace start = PlaceNow(pc.dos());
  bool after_blank_disk = false;
  for (;;) {
    Run run(pc, command_tail);
    run.drive_preset_found_blank = after_blank_disk;
    run.survey_watcher = watcher;
    run.answers = answers;
    try {
      StartUp(run);
    } catch (const RestartRequest& restart) {
      after_blank_disk = restart.blank_disk;
      ReturnTo(pc.dos(), start);
      continue;
    } catch (const ProgramEnd&) {
      pc.traps().Reset();
      return;
    }
  }
}

}  // namespace vep::program
