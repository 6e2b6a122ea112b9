/*
 * Builds the message for a terminal that is too small and fits it to that terminal. SizeMessage
 * lists the text as words, in which a size or a command is one entry with blanks inside, and
 * WrapWords packs them greedily into lines. An entry wider than a line is split at its blanks, and
 * a piece still too wide is cut.
 */
#include "terminal/size_message.h"

#include <algorithm>
#include <sstream>

namespace pc {

namespace {

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; in >> part;) parts.push_back(part);
  return parts;
}

void AddWord(std::vector<std::string>& lines, const std::string& word, std::size_t width) {
  if (!lines.empty() && lines.back().size() + 1 + word.size() <= width) {
    lines.back() += ' ' + word;
    return;
  }
  // Each piece starts a line of its own; the next word may still join the last one.
  for (std::size_t at = 0; at < word.size(); at += width) lines.push_back(word.substr(at, width));
}

std::string Size(int cols, int rows) { return std::to_string(cols) + " x " + std::to_string(rows); }

}  // namespace

std::vector<std::string> WrapWords(const std::vector<std::string>& words, int width) {
  // At least 1: AddWord steps by this width, and a step of 0 would never end.
  const auto w = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  for (const std::string& word : words) {
    if (word.size() <= w) {
      AddWord(lines, word, w);
    } else {
      // At width 6, "80 x 25;" has 8 characters and, from a fresh line, becomes "80 x" and "25;".
      for (const std::string& part : SplitAtBlanks(word)) AddWord(lines, part, w);
    }
  }
  return lines;
}

std::vector<std::string> SizeMessage(int need_cols, int need_rows, int cols, int rows) {
  std::vector<std::string> words = {"vep", "needs", "a", "terminal", "of", "at", "least"};
  words.push_back(Size(need_cols, need_rows) + ";");
  for (const char* word : {"this", "one", "is"}) words.emplace_back(word);
  words.push_back(Size(cols, rows) + ".");
  for (const char* word : {"Please", "enlarge", "it.", "To", "get"}) words.emplace_back(word);
  // xterm grows only where allowWindowOps lets it be asked, so say how by hand.
  const std::string size = std::to_string(need_cols) + "x" + std::to_string(need_rows);
  words.push_back(Size(need_cols, need_rows) + ":");
  for (const char* word : {"resize", "the", "window,", "start"}) words.emplace_back(word);
  words.push_back("xterm -geometry " + size + ",");
  for (const char* word : {"or", "in", "tmux", "run"}) words.emplace_back(word);
  words.push_back("tmux resize-window -x " + std::to_string(need_cols) + " -y " +
                  std::to_string(need_rows) + ".");
  std::vector<std::string> lines = WrapWords(words, cols);
  // The end of the message is dropped first; with rows of 0 or less nothing is.
  if (rows > 0 && lines.size() > static_cast<std::size_t>(rows)) {
    lines.resize(static_cast<std::size_t>(rows));
  }
  return lines;
}

}  // namespace pc
