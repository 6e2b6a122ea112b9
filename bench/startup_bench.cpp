// How long a start takes until the first full screen is in a pseudo-terminal
// of 80 x 25: vep against the least a full-screen ncurses program does
// (minimal_curses). Both show "Press Esc to Quit" on their last row.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::string_view kMarker = "Press Esc to Quit";

// Starts the program in a fresh pty and returns the seconds until the marker
// has been written; the program is ended afterwards, outside the time.
double SecondsToFirstScreen(const std::vector<std::string>& argv) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) std::abort();
  if (pid == 0) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::setenv("TERM", "xterm-256color", 1);
    ::execv(args[0], args.data());
    _exit(127);
  }
  std::string seen;
  pollfd p{master, POLLIN, 0};
  while (seen.find(kMarker) == std::string::npos && ::poll(&p, 1, 5000) > 0) {
    char buffer[65536];
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::close(master);
  if (seen.find(kMarker) == std::string::npos) std::abort();
  return seconds;
}

void Measure(benchmark::State& state, const std::vector<std::string>& argv) {
  for (auto _ : state) state.SetIterationTime(SecondsToFirstScreen(argv));
}

void BM_MinimalCurses(benchmark::State& state) { Measure(state, {MINIMAL_CURSES_BINARY}); }
BENCHMARK(BM_MinimalCurses)->UseManualTime()->Unit(benchmark::kMillisecond);

// $VEP_BINARY, when set, names another build of vep to time (an older one).
void BM_Vep(benchmark::State& state) {
  const char* other = std::getenv("VEP_BINARY");
  Measure(state, {other != nullptr ? other : VEP_BINARY, "--printer=/dev/null", "--sound=auto"});
}
BENCHMARK(BM_Vep)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
