// vep-preview: draws the labels of a printer stream as PNG pictures.
#include <getopt.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "common/standard_output.h"
#include "common/version.h"
#include "pc/quote.h"
#include "preview/console_font.h"
#include "preview/escp_interpreter.h"
#include "preview/label_folder.h"
#include "preview/preview_error.h"
#include "preview/rasteriser.h"

namespace vep::preview {
namespace {

constexpr int kExitRenderFailure = 1;
constexpr int kExitUsage = 2;
constexpr long kMaxPages = 10000;

struct Options {
  PrinterModel model = PrinterModel::kFx;
  int dpi = kDefaultDpi;
  std::string output = ".";
  std::string stream_file;
  bool help = false;
  bool version = false;
};

constexpr std::string_view kUsage =
    "Usage: vep-preview [OPTION]... STREAMFILE\n"
    "Draws the labels of an Epson printer stream, one PNG picture a page,\n"
    "as DIR/label-001.png, label-002.png, ... after any labels already there.\n"
    "\n"
    "  --printer=fx|lq  a 9-pin FX (the default) or a 24-pin LQ printer\n"
    "  --dpi=N          dots an inch of the pictures, 36 to 360 (default 144)\n"
    "  --output=DIR     the folder for the pictures (default the current one)\n"
    "  -h, --help       show this text and exit\n"
    "  -V, --version    show the version and exit\n";

std::optional<int> Dpi(std::string_view text) {
  int dpi = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), dpi);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (dpi < kMinDpi || dpi > kMaxDpi) return std::nullopt;
  return dpi;
}

enum Code { kPrinter = 256, kDpi, kOutput };

constexpr option kLongOptions[] = {
    {"printer", required_argument, nullptr, kPrinter},
    {"dpi", required_argument, nullptr, kDpi},
    {"output", required_argument, nullptr, kOutput},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The message of one option, empty when it is good.
std::string TakeOption(int code, const std::string& value, Options& o) {
  switch (code) {
    case 'h':
      o.help = true;
      return "";
    case 'V':
      o.version = true;
      return "";
    case kPrinter:
      if (value != "fx" && value != "lq")
        return "--printer takes fx or lq, not " + pc::Quote(value);
      o.model = value == "fx" ? PrinterModel::kFx : PrinterModel::kLq;
      return "";
    case kDpi:
      if (std::optional<int> dpi = Dpi(value)) {
        o.dpi = *dpi;
        return "";
      }
      return "--dpi takes a number from 36 to 360, not " + pc::Quote(value);
    default:
      if (value.empty()) return "--output needs a folder";
      o.output = value;
      return "";
  }
}

// What getopt_long refused: an option without its value or with one it takes
// not, or a word that is no option.
std::string Refusal(int code, int failed, const char* word) {
  for (const option& o : kLongOptions) {
    if (o.name != nullptr && o.val == failed) {
      return "--" + std::string(o.name) + (code == ':' ? " needs a value" : " takes no value");
    }
  }
  if (failed != 0)
    return "unknown option " + pc::Quote("-" + std::string(1, static_cast<char>(failed)));
  return "unknown option " + pc::Quote(word);
}

// The message when the command line is wrong, or empty.
std::string ParseArgs(int argc, char** argv, Options& o) {
  opterr = 0;
  int code = 0;
  while ((code = getopt_long(argc, argv, ":hV", kLongOptions, nullptr)) != -1) {
    if (code == '?' || code == ':') return Refusal(code, optopt, argv[optind - 1]);
    std::string error = TakeOption(code, optarg != nullptr ? optarg : "", o);
    if (!error.empty()) return error;
  }
  if (o.help || o.version) return "";
  if (optind == argc) return "which stream file?";
  if (argc - optind > 1) return "only one stream file, please";
  o.stream_file = argv[optind];
  return "";
}

// Draws each page as soon as it is finished, so a long stream needs no more
// memory than one page.
int Render(const Options& o, std::istream& in) {
  PsfFont font = LoadConsoleFont();
  Rasteriser rasteriser(font, o.dpi);
  LabelFolder folder(o.output);
  EscpInterpreter interpreter(o.model);
  long pages = 0;
  auto write_pages = [&] {
    while (std::optional<Page> page = interpreter.TakePage()) {
      if (++pages > kMaxPages) {
        throw PreviewError("the stream makes more than " + std::to_string(kMaxPages) +
                           " pages; stopped after the first " + std::to_string(kMaxPages));
      }
      std::string path = folder.Add(rasteriser.Render(*page));
      std::cout << path << "\n";
      if (page->dropped > 0) {
        std::cerr << "vep-preview: " << pc::QuoteName(path) << ": " << page->dropped
                  << " characters printed over one another past " << kMaxGlyphsPerPage
                  << " are not drawn\n";
      }
    }
  };
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      interpreter.Put(static_cast<std::uint8_t>(buffer[i]));
      write_pages();
    }
  }
  if (in.bad()) {
    std::cerr << "vep-preview: " << pc::QuoteName(o.stream_file)
              << ": cannot read the rest of the stream\n";
    return kExitUsage;
  }
  interpreter.Finish();
  write_pages();
  if (pages == 0)
    std::cerr << "vep-preview: " << pc::QuoteName(o.stream_file) << ": nothing printed\n";
  return 0;
}

int Main(int argc, char** argv) {
  Options options;
  if (std::string error = ParseArgs(argc, argv, options); !error.empty()) {
    std::cerr << "vep-preview: " << error << "\nTry 'vep-preview --help' for more information.\n";
    return kExitUsage;
  }
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }
  if (options.version) {
    std::cout << common::VersionText("vep-preview");
    return 0;
  }
  std::error_code error;
  if (std::filesystem::is_directory(options.stream_file, error)) {
    std::cerr << "vep-preview: " << pc::QuoteName(options.stream_file)
              << ": is a folder, not a stream file\n";
    return kExitUsage;
  }
  std::ifstream in(options.stream_file, std::ios::binary);
  if (!in) {
    std::cerr << "vep-preview: " << pc::QuoteName(options.stream_file) << ": "
              << std::strerror(errno) << "\n";
    return kExitUsage;
  }
  try {
    return Render(options, in);
  } catch (const PreviewError& e) {
    std::cerr << "vep-preview: " << e.what() << "\n";
    return kExitRenderFailure;
  }
}

}  // namespace
}  // namespace vep::preview

int main(int argc, char** argv) {
  return vep::common::FinishStandardOutput("vep-preview", vep::preview::Main(argc, argv));
}
