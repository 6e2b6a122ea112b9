#pragma once

#include <array>
#include <string>

namespace vep {

inline constexpr int kLogoLines = 22;

// Logo lines 1 to 22; element 0 unused.
using LogoLines = std::array<std::string, kLogoLines + 1>;

// Everything printed on one label but the logo, file rows and summary, which
// the run holds once.
struct LabelContent {
  std::string title;
  std::string plain_title;
  std::string library_code;
  std::string status_line;
};

// How much fits the label for this printer, size and style.
struct LabelLayout {
  int logo_lines = 0;
  int note_lines = 0;
  int file_rows = 0;
  int max_files = 0;
  int spacer_lines = 0;
};

// The counters of the print job.
struct PrintJob {
  int CopyCount = 0;
  // The copies field as the user last left it, a refused number or one left
  // with Esc included, so the next visit shows what was typed.
  double CopiesField = 0;
  int PrintedCount = 0;
  bool FirstSetup = true;  // no job of this run has set the printer up yet
};

}  // namespace vep
