/*
 * Drives a terminal by running one tmux command after another through the shell. The constructor
 * builds the common prefix in tmux_, which later commands share so that they reach the same
 * server; Output turns a failing command into an exception.
 */
#include "support/tmux_session.h"

#include <stdio.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/fixture_image.h"

namespace vep::test {

namespace {

constexpr const char* kSession = "vep";

// A command's standard output; throws when it fails.
std::string Output(const std::string& command) {
  // Error output joins the pipe so that the exception can quote tmux's own message.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run: " + command);
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  if (::pclose(pipe) != 0) throw std::runtime_error("failed: " + command + "\n" + output);
  return output;
}

}  // namespace

TmuxSession::TmuxSession(const std::string& dir)
    : tmux_("env -u TMUX LC_ALL=C.UTF-8 tmux -S " + Quote(dir + "/tmux.socket") + " -f /dev/null") {
  Tmux(std::string("new-session -d -s ") + kSession + " -x 80 -y 25 -c " + Quote(dir) +
       " \"env PS1='$ ' LC_ALL=C.UTF-8 sh\"");
}

TmuxSession::~TmuxSession() {
  // An exception leaving a destructor would end the whole test program.
  try {
    Tmux("kill-server");
  } catch (const std::exception&) {
    // The server is gone already.
  }
}

std::string TmuxSession::Tmux(const std::string& arguments) {
  return Output(tmux_ + " " + arguments);
}

void TmuxSession::Keys(const std::string& names) {
  Tmux(std::string("send-keys -t ") + kSession + " " + names);
}

void TmuxSession::Type(const std::string& text) {
  // -l sends the text literally, so "Enter" is typed as five letters, and -- lets the text begin
  // with a dash.
  Tmux(std::string("send-keys -t ") + kSession + " -l -- " + Quote(text));
}

std::string TmuxSession::Screen() { return Tmux(std::string("capture-pane -p -t ") + kSession); }

bool TmuxSession::WaitFor(const std::string& text, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // Read before the clock is checked, so even a wait of 0 seconds looks once.
    if (Screen().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace vep::test
