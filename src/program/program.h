#pragma once

#include <string>

#include "pc/pc.h"
#include "run/answers.h"
#include "run/survey_result.h"

namespace vep::program {

// Runs the program on a PC until it ends, starting afresh with the same
// command tail at every restart. watcher, when given, hears of every survey;
// answers, when given, answer the flow's questions instead of the screen.
void RunProgram(pc::Pc& pc, const std::string& command_tail, SurveyObserver* watcher = nullptr,
                Answers* answers = nullptr);

}  // namespace vep::program
