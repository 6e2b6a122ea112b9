#include "preview/console_font.h"

#include <array>
#include <filesystem>
#include <string_view>

#include "preview/preview_error.h"

namespace vep::preview {

namespace {

// The PC's own 8 x 16 font as Debian's console-data ships it and as kbd
// installs it elsewhere; then console-setup's VGA font, which lacks a few
// block characters.
constexpr std::array<std::string_view, 3> kFontPaths = {
    "/usr/share/consolefonts/default8x16.psf.gz",
    "/usr/share/kbd/consolefonts/default8x16.psfu.gz",
    "/usr/share/consolefonts/Uni2-VGA16.psf.gz",
};

}  // namespace

std::string FindConsoleFont() {
  std::string tried;
  for (std::string_view path : kFontPaths) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return std::string(path);
    tried += "\n  ";
    tried += path;
  }
  throw PreviewError("no console font found; looked for" + tried +
                     "\n(install the Debian package console-data)");
}

PsfFont LoadConsoleFont() { return LoadPsfFont(FindConsoleFont()); }

}  // namespace vep::preview
