#include "app/printer_choice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "app/labels_report.h"
#include "base/error_text.h"
#include "base/host_file.h"
#include "base/quote.h"
#include "escp/page_printer.h"
#include "host/cups_printer.h"
#include "host/device_printer.h"
#include "host/file_printer.h"
#include "preview/cups_pdf_job.h"
#include "preview/pdf_file.h"
#include "preview/pdf_pages.h"
#include "preview/png_printer.h"
#include "preview/preview_error.h"
#include "preview/sheet_pictures.h"
#include "program/command_line.h"

namespace vep::app {

namespace {

// The printer the command tail names: FX or LQ.
preview::PrinterModel ModelOf(const Options& options) {
  Settings settings;
  program::ApplyCommandTail(options.command_tail, settings);
  return settings.PrinterType == kLq ? preview::PrinterModel::kLq : preview::PrinterModel::kFx;
}

using Opened = pc::OpenResult<pc::PrinterSink>;

// The labels drawn instead of printed, as the printer the command tail names
// would print them: pictures, a PDF, or PDF jobs of a CUPS queue.
Opened OpenDrawingPrinter(const Options& options, const std::string& kind,
                          const std::string& target) {
  if (target.empty()) {
    return Opened::Failure("--printer=" + kind + ": needs " +
                           (kind == "png" ? "a folder for the pictures, as in png:labels"
                                          : "a file for the PDF, as in pdf:labels.pdf"));
  }
  if (kind == "pdf") {
    std::string problem = preview::PdfTargetProblem(target);
    if (!problem.empty()) return Opened::Failure(std::move(problem));
  }
  const preview::PrinterModel model = ModelOf(options);
  try {
    std::unique_ptr<escp::PageDrawer> drawer;
    if (kind == "pdf") {
      // A user may stop the program at any moment; a batch runs to its end.
      drawer = std::make_unique<preview::PdfPages>(
          options.stock, options.placement, preview::PdfFile(target),
          options.batch ? preview::PdfPages::Renew::kAtClose
                        : preview::PdfPages::Renew::kAfterEveryJob);
    } else if (kind == "lp") {
      // A batch's labels fill its sheets as they fill one PDF file.
      drawer = std::make_unique<preview::PdfPages>(
          options.stock, options.placement, preview::CupsPdfJob(target, options.stock),
          options.batch ? preview::PdfPages::Renew::kAtClose : preview::PdfPages::Renew::kEachJob);
    } else if (options.stock.sheet()) {
      drawer = std::make_unique<preview::SheetPictures>(target, preview::kDefaultDpi, options.stock,
                                                        options.placement);
    } else {
      return preview::MakePngPrinter(target, model, preview::PrintHeadOffset(options.placement));
    }
    return std::make_unique<escp::PagePrinter>(model, std::move(drawer));
  } catch (const preview::PreviewError& e) {
    return Opened::Failure(e.what());
  }
}

std::string ClosingLines(const std::string& labels, const std::string& remark,
                         const std::string& lost) {
  return "vep: " + labels + "\n" + (remark.empty() ? "" : "vep: " + remark + "\n") +
         (lost.empty() ? "" : "vep: " + lost + "\n");
}

// Whether the path lies in /dev, where only devices and FIFOs are printers:
// a mistyped device name must not become a file there.
bool InDevices(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::weakly_canonical(path, ec);
  return !ec && full.string().starts_with("/dev/");
}

// --printer=-: the printer's bytes on standard output, as a pipe or a file
// takes them; never a terminal, where they would only garble the screen.
Opened OpenStandardOutput(const Options& options) {
  struct stat info {};
  if (::fstat(STDOUT_FILENO, &info) != 0 || ::isatty(STDOUT_FILENO)) {
    return Opened::Failure(
        "--printer=- writes the printer's bytes to standard output, which is a terminal here");
  }
  if (S_ISREG(info.st_mode)) return std::make_unique<pc::FilePrinter>("/dev/stdout");
  return std::make_unique<pc::DevicePrinter>("/dev/stdout", options.printer_timeout);
}

}  // namespace

pc::OpenResult<pc::PrinterSink> OpenPrinter(const Options& options) {
  const std::string& path = options.printer;
  if (path.rfind("lp:", 0) == 0) {
    if (path.size() == 3) {
      return Opened::Failure("--printer=lp: needs the name of a CUPS queue, as in lp:Epson");
    }
    // The queue is checked at start as for raw jobs.
    Opened raw = pc::OpenCupsPrinter(path.substr(3));
    // A sheet of labels goes to the queue as a PDF; tractor labels as the printer's bytes.
    if (!raw || !options.stock.sheet()) return raw;
    return OpenDrawingPrinter(options, "lp", path.substr(3));
  }
  if (path.rfind("png:", 0) == 0) return OpenDrawingPrinter(options, "png", path.substr(4));
  if (path.rfind("pdf:", 0) == 0) return OpenDrawingPrinter(options, "pdf", path.substr(4));
  if (path == "-") return OpenStandardOutput(options);
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  if (exists && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
    // A device this user may not write is found out now, not after the labels.
    if (::access(path.c_str(), W_OK) != 0) {
      return Opened::Failure("the printer " + pc::QuoteName(path) +
                             " cannot be written: " + pc::ErrorText(errno));
    }
    return std::make_unique<pc::DevicePrinter>(path, options.printer_timeout);
  }
  if (InDevices(path)) {
    return Opened::Failure(
        "the printer " + pc::QuoteName(path) +
        (exists ? " is neither a printer device nor a FIFO" : ": no such device"));
  }
  if (std::string why = pc::UnwritableFile("the printer file", path); !why.empty()) {
    return Opened::Failure(std::move(why));
  }
  return std::make_unique<pc::FilePrinter>(path);
}

std::string FinishPrinting(pc::PrinterPort& port) {
  port.sink().Close();
  return PrinterReport(port);
}

std::string PrinterRemark(const pc::PrinterSink& sink) {
  const auto* drawing = dynamic_cast<const escp::PagePrinter*>(&sink);
  return drawing != nullptr ? drawing->drawer().Remark() : "";
}

std::string PrinterReport(const pc::PrinterPort& port) {
  return PrinterReport(port.DroppedBytes(), port.LastFailure(), port.sink());
}

std::string PrinterReport(std::uint64_t dropped, pc::PrinterStatus last_failure,
                          const pc::PrinterSink& sink) {
  const std::uint64_t lost = dropped + sink.LostBytes();
  std::string why = sink.LastError();
  if (why.empty() && dropped > 0) why = std::string(pc::Describe(last_failure));
  if (lost == 0) return "";
  return std::to_string(lost) + (lost == 1 ? " byte" : " bytes") + " did not reach the printer " +
         pc::QuoteName(sink.Name()) + ": " + why + ".";
}

std::string ClosingReport(const pc::PrinterPort& port, std::optional<std::uint64_t> before) {
  return ClosingLines(LabelsReport(port, before), PrinterRemark(port.sink()), PrinterReport(port));
}

std::string ClosingReport(std::uint64_t labels, pc::LabelsLost not_printed, std::uint64_t dropped,
                          pc::PrinterStatus last_failure, const pc::PrinterSink& sink,
                          std::optional<std::uint64_t> before) {
  return ClosingLines(LabelsReport(labels, not_printed, sink, before), PrinterRemark(sink),
                      PrinterReport(dropped, last_failure, sink));
}

}  // namespace vep::app
