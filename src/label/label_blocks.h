#pragma once

#include <array>
#include <string>

#include "label/printer_output.h"
#include "pc/clock.h"
#include "run/run.h"

// The pieces that both label layouts are made of.
namespace vep::label {

// Print modes: the logo, condensed subscript at 12 units; the text, subscript
// at 18 units; the title, double-strike double-width. On an LQ printer each
// also selects its colour.
void LogoMode(Run& run);
void TextMode(Run& run);
void TitleOn(Run& run);
void TitleOff(Run& run);

void LineEnds(Run& run, int count);
// 42 copies of a character, as a line.
void RuleLine(Run& run, std::uint8_t character);

void LogoBlock(Run& run);
void NotesBlock(Run& run);
void FileBlock(Run& run);
// How many files the file block names: the cells of its rows that hold one.
int FilesShown(const Run& run);
void EdgeLine(Run& run);
void TitleLine(Run& run);
void SummaryBlock(Run& run);

// MM-DD-YYYY.
std::string DateText(const pc::Date& date);
// The two lines of the summary block, without their line ends.
std::array<std::string, 2> SummaryLines(Run& run);

}  // namespace vep::label
