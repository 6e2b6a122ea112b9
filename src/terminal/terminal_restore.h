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
// again with new bytes (after a resize, or when the cursor is shown or hidden).
void ArmTerminalRestore(const TerminalModes& modes, std::string_view leave, std::string_view enter);
void DisarmTerminalRestore();

// True once after the program was stopped and continued: the terminal showed
// the shell meanwhile, so the screen must be drawn anew.
bool TakeTerminalResumed();

// True once after the terminal window changed its size.
bool TakeTerminalResized();

// SIGINT, SIGTERM or SIGHUP once it has come: the user asks the program to
// end, and it ends the ordinary way, its printer output and report included.
// 0 until then. A second one ends the program at once.
int EndSignal();

// Readable whenever a signal the program acts on has come, so that a wait
// for input ends at once; -1 before the handlers are installed.
int SignalWakeFd();
// Empties SignalWakeFd after a wait it ended.
void DrainSignalWake();

// Installs the handlers. SIGINT, SIGTERM and SIGHUP ask the program to end
// (see EndSignal). Every other signal whose default is to end the program
// (SIGQUIT, SIGABRT, SIGSEGV, SIGUSR1, SIGALRM, ...) restores the terminal
// and then ends it as the signal would, so the exit status is that of the
// signal. SIGTSTP restores, stops, and takes the terminal back when
// continued. SIGWINCH marks the resize. SIGPIPE and SIGXFSZ are ignored: a
// write to a closed pipe or past the file size limit fails and says so
// instead of ending the program, and the printer reports what it lost.
void InstallTerminalSignalHandlers();

// Ends the program as sig does by default, with nothing restored.
[[noreturn]] void DieOf(int sig);

}  // namespace pc
