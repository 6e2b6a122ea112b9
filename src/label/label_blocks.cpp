/*
 * Sends the pieces of a label to the printer, each built from the run's settings, layout and
 * loaded text. The mode functions change printer state that lasts until another code changes it,
 * so the order in which a layout calls modes and blocks matters. Block lengths come from
 * run.layout, which must be filled for the current settings first.
 */
#include "label/label_blocks.h"

#include <cstdio>
#include <string_view>

#include "label/printer_output.h"
#include "run/printer_tables.h"
#include "text/print_using.h"

namespace vep::label {

namespace {

// This picture is 36 characters, so with the 6 of the library code it fills the 42 of a label
// line; the next one makes 41 with the ten-character date.
constexpr std::string_view kFilesPicture = "     Files ### Bytes:#,###,### Total";
constexpr std::string_view kDirsPicture = " Dirs  ###       #,###,### Free";
constexpr std::size_t kCodeWidth = 6;

bool Lq(const Run& run) { return run.settings.PrinterType == kLq; }

// Colour selection goes only to LQ printers, and only with a colour number
// the printer knows.
void SelectColourOf(Run& run, int colour) {
  if (!Lq(run) || colour < 0 || colour > 6) return;
  SendCode(run, SelectColour, static_cast<std::uint8_t>(colour));
}

}  // namespace

void LogoMode(Run& run) {
  SendCode(run, LineSpacing12);
  SendCode(run, SubscriptOn);
  SendCode(run, CondensedOn);
  SelectColourOf(run, run.settings.LogoColour);
}

void TextMode(Run& run) {
  SendCode(run, LineSpacing18);
  SendCode(run, SubscriptOn);
  SelectColourOf(run, run.settings.RestColour);
}

void TitleOn(Run& run) {
  SendCode(run, DoubleStrikeOn);
  SendCode(run, DoubleWidthOn);
  SelectColourOf(run, run.settings.TitleColour);
}

// Goes back to the colour of the rest, but not to the spacing or script of TextMode; callers send
// that themselves.
void TitleOff(Run& run) {
  SendCode(run, DoubleStrikeOff);
  SendCode(run, DoubleWidthOff);
  SelectColourOf(run, run.settings.RestColour);
}

void LineEnds(Run& run, int count) {
  for (int i = 0; i < count; ++i) SendLineEnd(run);
}

void RuleLine(Run& run, std::uint8_t character) {
  SendText(run, std::string(kLineWidth, static_cast<char>(character)));
}

void LogoBlock(Run& run) {
  // Logo, notes and file rows are all numbered from 1, so element 0 is never printed.
  for (int i = 1; i <= run.layout.logo_lines; ++i) {
    SendLogoLine(run, run.logo[static_cast<std::size_t>(i)]);
  }
}

void NotesBlock(Run& run) {
  int style = run.settings.LabelStyle;
  // This combination leaves out the closing rule as well as the notes.
  if (run.settings.LabelSize == 2 && style == 5) return;
  for (int i = 1; i <= run.layout.note_lines; ++i) {
    SendText(run, run.notes[static_cast<std::size_t>(i)]);
  }
  // A blank line stands in for the rule here, so the block is the same number of lines either way.
  if (style == 2 || style == 6) {
    SendText(run, " ");
  } else {
    RuleLine(run, run.settings.RuleChar);
  }
}

void FileBlock(Run& run) {
  for (int i = 1; i <= run.layout.file_rows; ++i) {
    SendText(run, run.file_rows[static_cast<std::size_t>(i)]);
  }
}

int FilesShown(const Run& run) {
  // A row is three cells of 15 characters, the third cut short; a cell's
  // name stands in its first 13, blank where the cell holds no file.
  constexpr std::size_t kCell = 15;
  constexpr std::size_t kName = 13;
  int shown = 0;
  for (int i = 1; i <= run.layout.file_rows; ++i) {
    const std::string_view row = run.file_rows[static_cast<std::size_t>(i)];
    // In a row of 42 characters the cells start at 0, 15 and 30, and substr gives the last one
    // just the 12 characters left.
    for (std::size_t at = 0; at < row.size(); at += kCell) {
      if (row.substr(at, kName).find_first_not_of(' ') != std::string_view::npos) ++shown;
    }
  }
  return shown;
}

void EdgeLine(Run& run) {
  // Without an edge title the line is still fed, which keeps everything below it in place.
  if (!run.settings.EdgeTitle) {
    SendLineEnd(run);
    return;
  }
  // Ten characters of date and 11 blanks put the title at column 22, leaving room for 21
  // characters before SendText cuts the line.
  SendText(run, DateText(run.pc.clock().Today()) + std::string(11, ' ') + run.label.title);
}

void TitleLine(Run& run) {
  TitleOn(run);
  SendText(run, std::string_view(run.label.title).substr(0, kTitleWidth));
  TitleOff(run);
}

void SummaryBlock(Run& run) {
  for (const std::string& line : SummaryLines(run)) SendText(run, line);
  if (run.settings.LabelSize == 1) {
    SendCode(run, SubscriptOn);
  } else {
    SendCode(run, LineSpacing12);
    SendCode(run, CondensedOff);
  }
}

std::string DateText(const pc::Date& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
  return text;
}

std::array<std::string, 2> SummaryLines(Run& run) {
  const DiskSummary& disk = run.summary;
  std::string code = run.label.library_code;
  // Pads a short code or cuts a long one, so the columns after it line up.
  code.resize(kCodeWidth, ' ');
  return {
      code + text::PrintUsing(kFilesPicture, {double(disk.file_count), double(disk.total_bytes)}),
      DateText(run.pc.clock().Today()) +
          text::PrintUsing(kDirsPicture, {double(disk.directory_count), double(disk.bytes_free)}),
  };
}

}  // namespace vep::label
