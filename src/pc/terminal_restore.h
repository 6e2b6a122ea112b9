#pragma once

#include <termios.h>

#include <string_view>

namespace pc {

// Puts the terminal back as the program found it when a signal ends or stops
// the program. Everything the signal handlers need is kept ready beforehand,
// so they do no more than write bytes and set the terminal modes.
struct TerminalModes {
  int in_fd = -1;
  int out_fd = -1;
  termios shell{};    // as the program found it
  termios program{};  // as the program runs
};

// Arms the handlers for one terminal. leave: the bytes that end full-screen
// mode; enter: those that begin it again after a stop (Ctrl-Z). Safe to call
// again with new bytes (after a resize).
void ArmTerminalRestore(const TerminalModes& modes, std::string_view leave, std::string_view enter);
void DisarmTerminalRestore();

// True once after the program was stopped and continued: the terminal showed
// the shell meanwhile, so the screen must be drawn anew.
bool TakeTerminalResumed();

// Installs the handlers for SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGABRT
// (restore the terminal, then die of the signal as without a handler, so the
// exit status is 128 + the signal) and SIGTSTP (restore, stop, and take the
// terminal back when continued).
void InstallTerminalSignalHandlers();

}  // namespace pc
