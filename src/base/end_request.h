#pragma once

#include <poll.h>

#include <string>

namespace pc {

// The request that the program end the ordinary way, made by a signal (see
// InstallTerminalSignalHandlers), and the pipe that a signal the program acts
// on writes to, so that every wait ends when one comes. Below the terminal,
// so that a printer waiting for a busy device and an archive being inflated
// see the request too.

// The signal that asked the program to end; 0 until one has.
int EndSignal();
// Marks the request and wakes every wait; async-signal-safe.
void RequestEnd(int sig);
// The signal's name as kill -l gives it: "SIGTERM", "SIGRTMIN+2".
std::string SignalName(int sig);

// Makes the pipe; before that there is nothing to wake.
void OpenSignalWake();
// Wakes every wait; async-signal-safe.
void WakeOnSignal();

// poll() of one descriptor, ended early by a signal the program acts on (the
// pipe, readable since, is emptied then). poll's answer for fd alone: 0 when
// only a signal came.
int PollOrSignal(pollfd& fd, int timeout_ms);

}  // namespace pc
