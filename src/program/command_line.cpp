/*
 * Reads settings from single characters at fixed places after the slash: printer, size and sound,
 * drive, file handling and style. A tail of two to five characters returns early and leaves the
 * later settings as they were. The tail "/Q7AU3" sets kLq, size 2 without sound, drive A, files
 * neither sorted nor stacked, and style 3.
 */
#include "program/command_line.h"

#include <cctype>
#include <string>

namespace vep::program {

namespace {

// The character at a 1-based position; empty beyond the end.
std::string At(const std::string& tail, std::size_t pos) {
  if (pos < 1 || pos > tail.size()) return "";
  return tail.substr(pos - 1, 1);
}

// A digit reads as its value; anything else, or nothing, as 0.
int Digit(const std::string& c) {
  return c.size() == 1 && std::isdigit(static_cast<unsigned char>(c[0])) ? c[0] - '0' : 0;
}

bool IsOneOf(const std::string& c, const char* letters) {
  return c.size() == 1 && c[0] != '\0' && std::string(letters).find(c[0]) != std::string::npos;
}

}  // namespace

void ReadCommandLine(Run& run) { ApplyCommandTail(run.command_tail, run.settings); }

void ApplyCommandTail(const std::string& command_tail, Settings& s) {
  std::string tail = command_tail;
  tail.erase(0, tail.find_first_not_of(' ') == std::string::npos ? tail.size()
                                                                 : tail.find_first_not_of(' '));
  const std::size_t slash = tail.find('/');
  // p is the 1-based place of the slash, or 0 without one, so p + 1 is the first option either
  // way.
  const std::size_t p = slash == std::string::npos ? 0 : slash + 1;

  const std::string printer = At(tail, p + 1);
  if (IsOneOf(printer, "Qq")) {
    s.PrinterType = kLq;
  } else if (IsOneOf(printer, "Rr")) {
    s.RuleChar = '-';
    s.SeparatorChar = '|';
  }
  if (tail.size() == 2) return;

  int size = Digit(At(tail, p + 2));
  // Digits 5 to 9 mean sizes 0 to 4 with the prompts silenced: 7 gives size 2, and 5 gives 0,
  // which presets nothing.
  if (size >= 5) {
    s.SoundPrompts = false;
    size -= 5;
  }
  s.PresetSize = size;
  if (tail.size() == 3) return;

  s.PresetDrive = At(tail, p + 3);
  if (tail.size() == 4) return;

  const std::string files = At(tail, p + 4);
  if (IsOneOf(files, "Uu")) {
    s.SortFiles = false;
    s.StackFiles = false;
  } else if (IsOneOf(files, "Xx")) {
    s.SortFiles = false;
  } else if (IsOneOf(files, "Zz")) {
    s.StackFiles = false;
  }
  if (tail.size() == 5) return;

  // 8 and 9 are cut to 7, the view-files choice; 0 or a non-digit leaves the style menu to ask.
  s.PresetStyle = std::min(Digit(At(tail, p + 5)), 7);
}

}  // namespace vep::program
