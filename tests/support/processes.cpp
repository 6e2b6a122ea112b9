/*
 * Finds a process's children and state in Linux's /proc, and sends signals, polling State until
 * the process has got where the caller wants it.
 */
#include "support/processes.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace vep::test {

std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code error;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  // Children are listed per thread. With the error code, a process already gone gives an empty
  // list.
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "children");
    for (pid_t child; in >> child;) children.push_back(child);
  }
  return children;
}

std::string State(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  // The fields are the pid, the command name (taken as one word) and the state.
  for (int i = 0; i < 3 && stat >> field; ++i) {
  }
  return stat ? field : "";
}

bool Ended(pid_t pid) {
  const std::string state = State(pid);
  return state.empty() || state == "Z";
}

// An empty state is found in any string, so the wait also ends once pid is gone.
void Signal(pid_t pid, int signal, const std::string& states) {
  ::kill(pid, signal);
  while (states.find(State(pid)) == std::string::npos) ::usleep(1000);
}

void Kill(pid_t pid) { Signal(pid, SIGKILL, "Z"); }

}  // namespace vep::test
