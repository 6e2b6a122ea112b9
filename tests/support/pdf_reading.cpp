/*
 * Reads PDFs back by running poppler's command line tools and parsing what they print or draw.
 * Output runs the command, and Words, Info and GreyPage take its text or picture apart. Failures
 * mostly show as empty results, not as exceptions.
 */
#include "support/pdf_reading.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "support/fixture_image.h"
#include "support/temp_dir.h"

namespace vep::test {

namespace {

// Gives the text between the quotes after name=, or an empty string when the attribute is absent.
// In Words an empty value makes std::stod throw.
std::string Attribute(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(name + "=\"");
  if (at == std::string::npos) return "";
  const std::size_t start = at + name.size() + 2;
  return line.substr(start, line.find('"', start) - start);
}

}  // namespace

// The exit status is dropped with the pipe, so a failed command shows only as empty or partial
// output.
std::string Output(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

std::vector<Word> Words(const std::string& pdf) {
  std::vector<Word> words;
  std::istringstream in(Output("pdftotext -bbox " + Quote(pdf) + " - 2>/dev/null"));
  // The first page tag raises this to 0.
  int page = -1;
  for (std::string line; std::getline(in, line);) {
    if (line.find("<page ") != std::string::npos) ++page;
    if (line.find("<word ") == std::string::npos) continue;
    // The text runs from the end of the opening tag to the closing one; entities such as &amp;
    // stay as written.
    const std::size_t open = line.find('>') + 1;
    words.push_back({page, std::stod(Attribute(line, "xMin")), std::stod(Attribute(line, "yMin")),
                     std::stod(Attribute(line, "xMax")), std::stod(Attribute(line, "yMax")),
                     line.substr(open, line.find("</word>") - open)});
  }
  return words;
}

std::string Info(const std::string& pdf, const std::string& field) {
  std::istringstream in(Output("pdfinfo " + Quote(pdf) + " 2>/dev/null"));
  for (std::string line; std::getline(in, line);) {
    // The colon keeps a shorter name from matching a longer field: "Page" does not find "Pages:".
    if (line.rfind(field + ":", 0) == 0) {
      return line.substr(line.find_first_not_of(' ', field.size() + 1));
    }
  }
  return "";
}

int Pages(const std::string& pdf) {
  const std::string pages = Info(pdf, "Pages");
  return pages.empty() ? -1 : std::stoi(pages);
}

GreyPicture GreyPage(const std::string& pdf, int dpi, const std::string& dir) {
  // The name is fixed, so calls that overlap need different directories.
  const std::string stem = dir + "/grey";
  Output("pdftoppm -gray -singlefile -f 1 -l 1 -r " + std::to_string(dpi) + " " + Quote(pdf) + " " +
         Quote(stem));
  const std::string bytes = FileBytes(stem + ".pgm");
  std::filesystem::remove(stem + ".pgm");
  // P5, width, height, maxval, one blank, then a byte a pixel.
  std::istringstream header(bytes);
  std::string magic;
  GreyPicture picture;
  int max = 0;
  header >> magic >> picture.width >> picture.height >> max;
  if (!header || magic != "P5" || max != 255) return {};
  // Exactly one blank is skipped, since the first pixel may itself have the value of a blank. For
  // "P5\n2 3\n255\n" the stream stands at 10 and the pixels start at 11.
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  const std::size_t size =
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  // A 2 by 3 picture with that header must be 17 bytes long; a cut or overlong file gives an empty
  // picture.
  if (bytes.size() != start + size) return {};
  picture.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  return picture;
}

}  // namespace vep::test
