#pragma once

#include <string>

namespace vep::test {

// A shell in an 80 x 25 terminal of a private tmux server, for driving the
// real program as a user would. The server's socket lies in the given
// directory, so sessions of tests that run at once never meet, and no tmux
// configuration of the user's is read.
class TmuxSession {
 public:
  // Starts the shell in dir. Throws when tmux cannot start.
  explicit TmuxSession(const std::string& dir);
  // Ends the server and whatever still runs in it.
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux's names, separated by blanks: "Enter", "Escape", "Down".
  void Keys(const std::string& names);
  // Text typed as it stands.
  void Type(const std::string& text);
  // The visible screen, one line per row, without the blanks that end a row.
  std::string Screen();
  // Reads the screen until it holds the text; false when it has not after
  // the given seconds.
  bool WaitFor(const std::string& text, double seconds = 60);

 private:
  std::string Tmux(const std::string& arguments);
  std::string tmux_;
};

}  // namespace vep::test
