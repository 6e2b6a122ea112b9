#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vep::test {

// The processes that pid's threads started.
std::vector<pid_t> ChildrenOf(pid_t pid);

// The state of pid as /proc shows it: R, S, T (stopped), Z (a zombie);
// empty when it is gone.
std::string State(pid_t pid);

// Whether pid is gone or a zombie: it runs no more.
bool Ended(pid_t pid);

// Sends pid the signal and waits until pid is in one of the states.
void Signal(pid_t pid, int signal, const std::string& states);

// Kills pid and waits until it is a zombie, or gone.
void Kill(pid_t pid);

}  // namespace vep::test
