#include "app/program.h"

#include "app/startup.h"
#include "run/run.h"

namespace vep::app {

void RunProgram(pc::Pc& pc, const std::string& command_tail, SurveyObserver* watcher) {
  for (;;) {
    Run run(pc, command_tail);
    run.survey_watcher = watcher;
    try {
      StartUp(run);
    } catch (const RestartRequest&) {
      continue;
    } catch (const ProgramEnd&) {
      pc.traps().Reset();
      return;
    }
  }
}

}  // namespace vep::app
