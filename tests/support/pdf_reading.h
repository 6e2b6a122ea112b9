#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vep::test {

// A PDF read back with poppler's tools: pdfinfo for the pages and their
// size, pdftotext -bbox for where each word lies, pdftoppm for pixels.

struct Word {
  int page = 0;           // from 0
  double x0, y0, x1, y1;  // in points from the page's top left
  std::string text;
};

std::vector<Word> Words(const std::string& pdf);

// A field of pdfinfo ("Pages", "Page size"); empty when there is none.
std::string Info(const std::string& pdf, const std::string& field);

// The page count; -1 when pdfinfo cannot read the file.
int Pages(const std::string& pdf);

// A page drawn in grey at the resolution given.
struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;  // across, then down; 0 is black

  unsigned char at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Page 1 of the PDF in grey, drawn into dir; empty when it cannot be.
GreyPicture GreyPage(const std::string& pdf, int dpi, const std::string& dir);

// What a shell command writes to its standard output.
std::string Output(const std::string& command);

}  // namespace vep::test
