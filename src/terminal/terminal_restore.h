#pragma once

#include <termios.h>

#include <string_view>

#include "base/end_request.h"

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
// again with new bytes (after a resize, or when the cursor is shown or hidden).
void ArmTerminalRestore(const TerminalModes& modes, std::string_view leave, std::string_view enter);
void DisarmTerminalRestore();

// True once after the program was stopped and continued: the terminal showed
// the shell meanwhile, so the screen must be drawn anew.
bool TakeTerminalResumed();

// True once after the terminal window changed its size.
bool TakeTerminalResized();

// What the program writes to standard error when it ends (the labels printed,
// the bytes the printer lost), kept ready for a signal that ends it on the
// spot, whose handler writes it. Empty until set; set empty again once the
// report has been written the ordinary way.
void PrepareClosingReport(std::string_view text);

// Installs the handlers. Every signal whose default is to end the program
// but a fault (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, the
// real-time signals, ...) asks it to end (see EndSignal): it ends the
// ordinary way, its printer output and report included, and then dies of the
// signal. A second one ends it on the spot. A fault (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, ...) ends it on the spot: the terminal restored
// and the prepared report written, it dies of the signal, so the exit status
// is that of the signal either way. SIGTSTP restores, stops, and takes the
// terminal back when continued. SIGWINCH marks the resize. SIGPIPE and
// SIGXFSZ are ignored: a write to a closed pipe or past the file size limit
// fails and says so instead of ending the program, and the printer reports
// what it lost.
void InstallTerminalSignalHandlers();

// Ends the program as sig does by default, with nothing restored.
[[noreturn]] void DieOf(int sig);

}  // namespace pc
