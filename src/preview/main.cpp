// vep-preview: draws the labels of a printer stream as PNG pictures.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "escp/page_printer.h"
#include "preview/png_printer.h"
#include "preview/preview_error.h"
#include "preview/rasteriser.h"

namespace vep::preview {
namespace {

constexpr int kExitRenderFailure = 1;
constexpr int kExitUsage = 2;

struct Options {
  PrinterModel model = PrinterModel::kFx;
  int dpi = kDefaultDpi;
  std::string output = ".";
  std::string stream_file;
  bool help = false;
};

constexpr std::string_view kUsage =
    "Usage: vep-preview [--printer=fx|lq] [--dpi=N] [--output=DIR] STREAMFILE\n"
    "Draws the labels of an Epson printer stream, one PNG picture a page,\n"
    "as DIR/label-001.png, label-002.png, ... after any labels already there.\n"
    "\n"
    "  --printer=fx|lq  a 9-pin FX (the default) or a 24-pin LQ printer\n"
    "  --dpi=N          dots an inch of the pictures, 36 to 360 (default 144)\n"
    "  --output=DIR     the folder for the pictures (default the current one)\n"
    "  --help           show this text and exit\n";

bool TakeValue(std::string_view arg, std::string_view name, std::string_view& value) {
  if (!arg.starts_with(name) || arg.size() <= name.size() || arg[name.size()] != '=') return false;
  value = arg.substr(name.size() + 1);
  return true;
}

std::optional<int> Dpi(std::string_view text) {
  int dpi = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), dpi);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (dpi < kMinDpi || dpi > kMaxDpi) return std::nullopt;
  return dpi;
}

// Nothing with the message printed when the command line is wrong.
std::optional<Options> ParseArgs(const std::vector<std::string_view>& args) {
  Options o;
  auto fail = [](const std::string& message) {
    std::cerr << "vep-preview: " << message << "\n" << kUsage;
    return std::nullopt;
  };
  for (std::string_view arg : args) {
    std::string_view value;
    if (arg == "--help") {
      o.help = true;
    } else if (TakeValue(arg, "--printer", value)) {
      if (value == "fx") {
        o.model = PrinterModel::kFx;
      } else if (value == "lq") {
        o.model = PrinterModel::kLq;
      } else {
        return fail("--printer takes fx or lq, not '" + std::string(value) + "'");
      }
    } else if (TakeValue(arg, "--dpi", value)) {
      std::optional<int> dpi = Dpi(value);
      if (!dpi)
        return fail("--dpi takes a number from 36 to 360, not '" + std::string(value) + "'");
      o.dpi = *dpi;
    } else if (TakeValue(arg, "--output", value)) {
      if (value.empty()) return fail("--output needs a folder");
      o.output = value;
    } else if (arg.starts_with("-")) {
      return fail("unknown option '" + std::string(arg) + "'");
    } else if (!o.stream_file.empty()) {
      return fail("only one stream file, please");
    } else {
      o.stream_file = arg;
    }
  }
  if (!o.help && o.stream_file.empty()) return fail("which stream file?");
  return o;
}

// Draws each page as soon as it is finished, so a long stream needs no more
// memory than one page.
int Render(const Options& o, std::istream& in) {
  auto on_written = [](const std::string& path, const Page& page) {
    std::cout << path << "\n";
    if (page.dropped > 0) {
      std::cerr << "vep-preview: " << path << ": " << page.dropped
                << " characters printed over one another past " << escp::kMaxGlyphsPerPage
                << " are not drawn\n";
    }
  };
  escp::PagePrinter printer(o.model, std::make_unique<PngPages>(o.output, o.dpi, on_written));
  auto failed = [&] {
    std::cerr << "vep-preview: " << printer.LastError() << "\n";
    return kExitRenderFailure;
  };
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      if (printer.Put(static_cast<std::uint8_t>(buffer[i])) != pc::PrinterStatus::kAccepted) {
        return failed();
      }
    }
  }
  if (in.bad()) {
    std::cerr << "vep-preview: " << o.stream_file << ": cannot read the rest of the stream\n";
    return kExitUsage;
  }
  printer.Close();
  if (!printer.LastError().empty()) return failed();
  if (printer.pages() == 0) std::cerr << "vep-preview: " << o.stream_file << ": nothing printed\n";
  return 0;
}

int Main(const std::vector<std::string_view>& args) {
  std::optional<Options> options = ParseArgs(args);
  if (!options) return kExitUsage;
  if (options->help) {
    std::cout << kUsage;
    return 0;
  }
  std::error_code error;
  if (std::filesystem::is_directory(options->stream_file, error)) {
    std::cerr << "vep-preview: " << options->stream_file << ": is a folder, not a stream file\n";
    return kExitUsage;
  }
  std::ifstream in(options->stream_file, std::ios::binary);
  if (!in) {
    std::perror(("vep-preview: " + options->stream_file).c_str());
    return kExitUsage;
  }
  try {
    return Render(*options, in);
  } catch (const PreviewError& e) {
    std::cerr << "vep-preview: " << e.what() << "\n";
    return kExitRenderFailure;
  }
}

}  // namespace
}  // namespace vep::preview

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  return vep::preview::Main(args);
}
