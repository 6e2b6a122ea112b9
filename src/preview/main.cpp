// vep-preview: draws the labels of a printer stream as PNG pictures.
#include <getopt.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/quote.h"
#include "common/standard_output.h"
#include "common/version.h"
#include "escp/page_printer.h"
#include "escp/stream_probe.h"
#include "preview/pdf_file.h"
#include "preview/pdf_pages.h"
#include "preview/png_printer.h"
#include "preview/preview_error.h"
#include "preview/rasteriser.h"
#include "stock/sheet_options.h"

namespace vep::preview {
namespace {

// 1 means that drawing failed or gave nothing to show; 2 means a wrong command line, or an input
// or PDF target that cannot be used.
constexpr int kExitRenderFailure = 1;
constexpr int kExitUsage = 2;

// The defaults are what a run without options uses. TakeOption overwrites them one by one, so a
// later option wins over an earlier one of the same name.
struct Options {
  std::optional<PrinterModel> model;  // without --printer, read from the stream
  int dpi = kDefaultDpi;
  std::string output = ".";
  std::string stream_file;
  std::string pdf;  // one PDF of the labels on the stock instead of pictures
  stock::Stock stock = stock::TractorStock();
  stock::Placement placement;
  bool list_stocks = false;
  std::string list_word;
  bool help = false;
  bool version = false;
};

// The limits and the default of --dpi are written out here, and the limits again in TakeOption's
// message, while Dpi checks kMinDpi and kMaxDpi. They have to change together.
constexpr std::string_view kUsage =
    "Usage: vep-preview [OPTION]... STREAMFILE\n"
    "Draws the labels of an Epson printer stream, one PNG picture a page,\n"
    "as DIR/label-001.png, label-002.png, ... after any labels already there.\n"
    "STREAMFILE may be a pipe; - reads standard input.\n"
    "\n"
    "  --printer=fx|lq  a 9-pin FX or a 24-pin LQ printer (default: LQ when the\n"
    "                   stream holds LQ codes such as colours, else FX)\n"
    "  --dpi=N          dots an inch of the pictures, 36 to 360 (default 144)\n"
    "  --output=DIR     the folder for the pictures (default the current one)\n"
    "  --pdf=FILE       one PDF of the labels instead, with real text\n"
    "  --stock=NAME     what the labels are on: tractor (the default: one label\n"
    "                   a page) or a sheet such as \"Avery 5196\"; list shows all,\n"
    "                   list=WORD those that hold WORD\n"
    "  --fit=shrink|grow|each|none  how the print fits: all shrunk by one scale\n"
    "                   (the default on sheets), also enlarged, each by its own,\n"
    "                   or true size, clipped (the default on the tractor stock)\n"
    "  --first=N        start on label N of the first sheet\n"
    "  --offset=X,Y     shift everything, in mm, in or pt (as in 1.5mm,0)\n"
    "  --margin=LENGTH  keep the print this far inside each label (default: the\n"
    "                   template's markup margin, else 1/16 in.)\n"
    "  --outlines       draw the outlines of the labels on the PDF\n"
    "  --crop-marks     draw crop marks beside the labels of a sheet\n"
    "  -h, --help       show this text and exit\n"
    "  -V, --version    show the version and exit\n";

std::optional<int> Dpi(std::string_view text) {
  int dpi = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), dpi);
  // The whole text must be the number: 144x stops before the x and is refused, and an empty text
  // gives an error code.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (dpi < kMinDpi || dpi > kMaxDpi) return std::nullopt;
  return dpi;
}

enum Code {
  // Starting above the range of a char keeps these codes apart from 'h', 'V' and getopt's own '?'
  // and ':'.
  kPrinter = 256,
  kDpi,
  kOutput,
  kPdf,
  kStock,
  kFit,
  kFirst,
  kOffset,
  kMargin,
  kOutlines,
  kCropMarks
};

// The val of an entry is what TakeOption switches on and what Refusal looks up. The null entry at
// the end stops getopt_long, and Refusal skips it by its null name.
constexpr option kLongOptions[] = {
    {"printer", required_argument, nullptr, kPrinter},
    {"dpi", required_argument, nullptr, kDpi},
    {"output", required_argument, nullptr, kOutput},
    {"pdf", required_argument, nullptr, kPdf},
    {"stock", required_argument, nullptr, kStock},
    {"fit", required_argument, nullptr, kFit},
    {"first", required_argument, nullptr, kFirst},
    {"offset", required_argument, nullptr, kOffset},
    {"margin", required_argument, nullptr, kMargin},
    {"outlines", no_argument, nullptr, kOutlines},
    {"crop-marks", no_argument, nullptr, kCropMarks},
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
    case kPdf:
      if (value.empty()) return "--pdf needs a file";
      o.pdf = value;
      return "";
    case kStock:
      // Asked before TakeStock, so a request for the list is not looked up as the name of a stock.
      if (std::optional<std::string> word = stock::ListWord(value)) {
        o.list_stocks = true;
        o.list_word = *word;
        return "";
      }
      // The stock helpers store the value through the reference they get and return the message,
      // which is passed on as it is.
      return stock::TakeStock(value, o.stock, pc::Quote);
    case kFit:
      return stock::TakeFit(value, o.placement.fit, pc::Quote);
    case kFirst:
      return stock::TakeFirst(value, o.placement.first, pc::Quote);
    case kOffset:
      return stock::TakeOffset(value, o.placement, pc::Quote);
    case kMargin:
      return stock::TakeMargin(value, o.placement.margin, pc::Quote);
    case kOutlines:
      o.placement.outlines = true;
      return "";
    case kCropMarks:
      o.placement.crop_marks = true;
      return "";
    // Only kOutput is left for this branch. A new entry in kLongOptions needs its own case, or its
    // value would be taken for the output folder.
    default:
      if (value.empty()) return "--output needs a folder";
      o.output = value;
      return "";
  }
}

// What getopt_long refused: an option without its value or with one it takes
// not, or a word that is no option.
std::string Refusal(int code, int failed, const char* word) {
  // For a known long option getopt_long leaves its val in optopt: --dpi without a value arrives as
  // ':' with kDpi, and --help=x as '?' with 'h'.
  for (const option& o : kLongOptions) {
    if (o.name != nullptr && o.val == failed) {
      return "--" + std::string(o.name) + (code == ':' ? " needs a value" : " takes no value");
    }
  }
  // An unknown short option leaves its letter in optopt; an unknown long one leaves 0, and the
  // word itself is quoted.
  if (failed != 0)
    return "unknown option " + pc::Quote("-" + std::string(1, static_cast<char>(failed)));
  return "unknown option " + pc::Quote(word);
}

// The message when the command line is wrong, or empty.
std::string ParseArgs(int argc, char** argv, Options& o) {
  // Silences getopt_long's own messages, as Refusal words them. The colon that begins the short
  // options makes a missing value come back as ':' instead of '?'.
  opterr = 0;
  int code = 0;
  while ((code = getopt_long(argc, argv, ":hV", kLongOptions, nullptr)) != -1) {
    // After an unknown long option optind is already past it, so the refused word is the one
    // before.
    if (code == '?' || code == ':') return Refusal(code, optopt, argv[optind - 1]);
    // optarg is null for an option without a value, and a std::string must not be built from null.
    std::string error = TakeOption(code, optarg != nullptr ? optarg : "", o);
    if (!error.empty()) return error;
  }
  // Leaves before the checks below, so help, version and the list of stocks need no stream file.
  if (o.help || o.version || o.list_stocks) return "";
  // Checked after the loop because --first may stand before the --stock it depends on.
  if (std::string error = stock::CheckFirst(o.stock, o.placement.first); !error.empty()) {
    return error;
  }
  if (o.stock.sheet() && o.pdf.empty()) return "a sheet stock goes with --pdf=FILE";
  // getopt_long has moved the options to the front, so the words from optind on are the operands;
  // a lone - is one of them.
  if (optind == argc) return "which stream file?";
  if (argc - optind > 1) return "only one stream file, please";
  o.stream_file = argv[optind];
  return "";
}

// Draws each page as soon as it is finished, so a long stream needs no more
// memory than one page.
int Render(const Options& o, PrinterModel model, std::istream& in) {
  // Paths go to standard output and the warning to standard error, so the list of files can be
  // piped on. Only the PNG branch below is given this callback.
  auto on_written = [](const std::string& path, const Page& page) {
    std::cout << path << "\n";
    if (page.dropped > 0) {
      std::cerr << "vep-preview: " << pc::QuoteName(path) << ": " << page.dropped
                << " characters printed over one another past " << escp::kMaxGlyphsPerPage
                << " are not drawn\n";
    }
  };
  std::unique_ptr<escp::PageDrawer> drawer;
  if (o.pdf.empty()) {
    drawer = std::make_unique<PngPages>(o.output, o.dpi, on_written, PrintHeadOffset(o.placement));
  } else {
    drawer = std::make_unique<PdfPages>(o.stock, o.placement, PdfFile(o.pdf));
  }
  // The printer takes ownership of the drawer, so from here on errors are read through LastError.
  escp::PagePrinter printer(model, std::move(drawer));
  auto failed = [&] {
    std::cerr << "vep-preview: " << printer.LastError() << "\n";
    return kExitRenderFailure;
  };
  char buffer[1 << 16];
  // The last read falls short and fails, yet its bytes count: a stream of 70000 bytes comes as
  // 65536 and then 4464, and the loop ends when gcount is 0.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    printer.Write(std::string_view(buffer, static_cast<std::size_t>(in.gcount())));
    if (!printer.LastError().empty()) return failed();
  }
  // The end of the stream sets only eofbit and failbit; badbit means that reading itself failed.
  if (in.bad()) {
    std::cerr << "vep-preview: " << pc::QuoteName(o.stream_file)
              << ": cannot read the rest of the stream\n";
    return kExitUsage;
  }
  // Closing can fail too, so LastError is asked once more, and the pages are counted only after
  // it.
  printer.Close();
  if (!printer.LastError().empty()) return failed();
  if (printer.pages() == 0) {
    std::cerr << "vep-preview: " << pc::QuoteName(o.stream_file) << ": nothing printed\n";
    return kExitRenderFailure;
  }
  return 0;
}

// Handles the options that only show something, then checks the target and the input, picks the
// printer model and draws. When several of the first kind are given, help comes before the list of
// stocks, and that before the version.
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
  if (options.list_stocks) {
    const stock::StockList stocks = stock::ListOfStocks(options.list_word, pc::Quote);
    // Warnings go to standard error, leaving only the list on standard output.
    for (const std::string& warning : stocks.warnings) {
      std::cerr << "vep-preview: " << warning << "\n";
    }
    const std::string& list = stocks.text;
    if (list.empty()) {
      std::cerr << "vep-preview: no stock's name or description holds "
                << pc::Quote(options.list_word) << "\n";
      return kExitRenderFailure;
    }
    std::cout << list;
    return 0;
  }
  if (options.version) {
    std::cout << common::VersionText("vep-preview");
    return 0;
  }
  if (!options.pdf.empty()) {
    if (std::string problem = PdfTargetProblem(options.pdf); !problem.empty()) {
      std::cerr << "vep-preview: " << problem << "\n";
      return kExitUsage;
    }
  }
  std::error_code error;
  // On Linux a folder can be opened for reading and fails only when read, so it is named here. A
  // missing path gives false and is left for open to report.
  if (std::filesystem::is_directory(options.stream_file, error)) {
    std::cerr << "vep-preview: " << pc::QuoteName(options.stream_file)
              << ": is a folder, not a stream file\n";
    return kExitUsage;
  }
  const bool from_stdin = options.stream_file == "-";
  std::ifstream file;
  if (!from_stdin) {
    file.open(options.stream_file, std::ios::binary);
    if (!file) {
      std::cerr << "vep-preview: " << pc::QuoteName(options.stream_file) << ": "
                << std::strerror(errno) << "\n";
      return kExitUsage;
    }
  }
  std::istream& in = from_stdin ? std::cin : file;
  // A pipe or FIFO is read once, so only a file is read first for LQ codes;
  // a seek back on a pipe would fail and leave nothing to read.
  const bool probed = !from_stdin && std::filesystem::is_regular_file(options.stream_file, error);
  const bool lq_codes = probed && escp::UsesLqCommands(in);
  if (probed) {
    // The probe may have hit the end of the file; without clear the failed state would make seekg
    // do nothing, and Render would read no bytes.
    in.clear();
    in.seekg(0);
  }
  // --printer wins over the probe. With standard input or a pipe nothing was probed, so the model
  // is FX unless the option says otherwise.
  const PrinterModel model =
      options.model.value_or(lq_codes ? PrinterModel::kLq : PrinterModel::kFx);
  if (lq_codes && model == PrinterModel::kFx) {
    std::cerr << "vep-preview: " << pc::QuoteName(options.stream_file)
              << ": holds LQ codes (ESC r, colour), but --printer=fx: drawn as FX\n";
  }
  // Catches a PreviewError thrown past the printer, such as one from building the drawer; errors
  // kept in LastError are reported by Render.
  try {
    return Render(options, model, in);
  } catch (const PreviewError& e) {
    std::cerr << "vep-preview: " << e.what() << "\n";
    return kExitRenderFailure;
  }
}

}  // namespace
}  // namespace vep::preview

int main(int argc, char** argv) {
  // Main runs to its end first, as its status is an argument here; what FinishStandardOutput
  // returns becomes the exit status.
  return vep::common::FinishStandardOutput("vep-preview", vep::preview::Main(argc, argv));
}
