#include "host/cups_printer.h"

#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "base/quote.h"

namespace pc {
namespace {

// A scheduler that does not answer counts as a printer that is off; the
// program waits for it seconds, not minutes.
constexpr int kConnectTimeoutMs = 5000;
constexpr double kReplyTimeoutSeconds = 30.0;
constexpr const char* kJobTitle = "vep labels";
// The reset the program sends as it ends. Alone it needs no job of its own:
// every run sets the printer up with a reset before its first label.
constexpr std::string_view kPrinterReset = "\x1b@";

struct HttpClose {
  const CupsLibrary* cups;
  void operator()(http_t* http) const { cups->httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

struct DestFree {
  const CupsLibrary* cups;
  void operator()(cups_dest_t* dest) const { cups->cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;

struct DestInfoFree {
  const CupsLibrary* cups;
  void operator()(cups_dinfo_t* info) const { cups->cupsFreeDestInfo(info); }
};
using DestInfo = std::unique_ptr<cups_dinfo_t, DestInfoFree>;

// A job's attributes, as lp's -o NAME=VALUE gives them.
using JobOptions = std::vector<std::pair<std::string, std::string>>;

class CupsOptions {
 public:
  CupsOptions(const CupsLibrary& cups, const JobOptions& options) : cups_(cups) {
    for (const auto& [name, value] : options) {
      count_ = cups_.cupsAddOption(name.c_str(), value.c_str(), count_, &options_);
    }
  }
  ~CupsOptions() { cups_.cupsFreeOptions(count_, options_); }
  CupsOptions(const CupsOptions&) = delete;
  CupsOptions& operator=(const CupsOptions&) = delete;

  int count() const { return count_; }
  cups_option_t* options() const { return options_; }

 private:
  const CupsLibrary& cups_;
  int count_ = 0;
  cups_option_t* options_ = nullptr;
};

struct Verdict {
  PrinterStatus status;
  std::string error;
};

// What CUPS said about the last request, as the text of the job's error.
std::string CupsSaid(const CupsLibrary& cups) {
  const char* text = cups.cupsLastErrorString();
  if (text == nullptr || *text == '\0') text = cups.ippErrorString(cups.cupsLastError());
  return std::string("CUPS: ") + text;
}

std::string SchedulerName(const CupsLibrary& cups) {
  std::string server = cups.cupsServer();
  if (server.starts_with('/')) return server;
  return server + ":" + std::to_string(cups.ippPort());
}

// The scheduler is asked afresh for every job, so one that was restarted, or
// a connection it dropped while the program waited, costs nothing. Nothing
// when it does not answer: Unreachable says why.
Connection ConnectScheduler(const CupsLibrary& cups) {
  Connection http(cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                                    cups.cupsEncryption(), 1, kConnectTimeoutMs, nullptr),
                  HttpClose{&cups});
  if (http) cups.httpSetTimeout(http.get(), kReplyTimeoutSeconds, nullptr, nullptr);
  return http;
}

std::string Unreachable(const CupsLibrary& cups) {
  return "cannot reach the CUPS scheduler at " + SchedulerName(cups) + " (" + CupsSaid(cups) + ")";
}

// The queue; nothing when the scheduler has none of that name: NoQueue says why.
Dest FindQueue(const CupsLibrary& cups, http_t* http, const std::string& queue) {
  return Dest(cups.cupsGetNamedDest(http, queue.c_str(), nullptr), DestFree{&cups});
}

std::string NoQueue(const CupsLibrary& cups) {
  return "no such queue, or it is not available (" + CupsSaid(cups) + ")";
}

// Why the scheduler cannot be asked for the queue or has none of that name;
// empty when it has it.
std::string Unavailable(const CupsLibrary& cups, const std::string& queue) {
  Connection http = ConnectScheduler(cups);
  if (!http) return Unreachable(cups);
  if (!FindQueue(cups, http.get(), queue)) return NoQueue(cups);
  return {};
}

Verdict CheckQueue(const OpenResult<const CupsLibrary&>& loaded, const std::string& queue) {
  if (!loaded) return {PrinterStatus::kIoError, loaded.Reason()};
  const CupsLibrary& cups = *loaded;
  Connection http = ConnectScheduler(cups);
  if (!http) return {PrinterStatus::kTimeOut, Unreachable(cups)};
  Dest dest = FindQueue(cups, http.get(), queue);
  if (!dest) return {PrinterStatus::kTimeOut, NoQueue(cups)};
  const char* accepting =
      cups.cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  if (accepting != nullptr && std::string_view(accepting) == "false") {
    return {PrinterStatus::kIoError, "the queue is not accepting jobs"};
  }
  return {PrinterStatus::kAccepted, {}};
}

bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_CONFLICTING; }

// Sends the bytes as one job of this format; returns why CUPS did not take
// it, or nothing when it did.
std::string SubmitJob(const OpenResult<const CupsLibrary&>& loaded, const std::string& queue,
                      std::string_view bytes, const char* format, const JobOptions& job_options) {
  if (!loaded) return loaded.Reason();
  const CupsLibrary& cups = *loaded;
  Connection http = ConnectScheduler(cups);
  if (!http) return Unreachable(cups);
  Dest dest = FindQueue(cups, http.get(), queue);
  if (!dest) return NoQueue(cups);
  DestInfo info(cups.cupsCopyDestInfo(http.get(), dest.get()), DestInfoFree{&cups});
  if (!info) return "the queue did not describe itself (" + CupsSaid(cups) + ")";

  int job_id = 0;
  const CupsOptions options(cups, job_options);
  if (!Succeeded(cups.cupsCreateDestJob(http.get(), dest.get(), info.get(), &job_id, kJobTitle,
                                        options.count(), options.options()))) {
    return "the job was refused (" + CupsSaid(cups) + ")";
  }
  bool sent = cups.cupsStartDestDocument(http.get(), dest.get(), info.get(), job_id, kJobTitle,
                                         format, 0, nullptr, 1) == HTTP_STATUS_CONTINUE;
  if (sent) {
    sent =
        cups.cupsWriteRequestData(http.get(), bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
    // The answer is read even after a failed write: it says what went wrong.
    sent = Succeeded(cups.cupsFinishDestDocument(http.get(), dest.get(), info.get())) && sent;
  }
  if (!sent) {
    const std::string error = "the job was not taken (" + CupsSaid(cups) + ")";
    cups.cupsCancelDestJob(http.get(), dest.get(), job_id);  // no empty job left held in the queue
    return error;
  }
  return {};
}

}  // namespace

CupsPrinter::CupsPrinter(std::string queue) : cups_(LoadCupsLibrary()), queue_(std::move(queue)) {}

CupsPrinter::~CupsPrinter() { Close(); }

PrinterWrite CupsPrinter::Write(std::string_view bytes) {
  if (!job_status_) {
    Verdict verdict = CheckQueue(cups_, queue_);
    job_status_ = verdict.status;
    if (verdict.status != PrinterStatus::kAccepted) last_error_ = verdict.error;
  }
  if (*job_status_ != PrinterStatus::kAccepted) return {0, *job_status_};
  const std::size_t room = kMaxJobBytes - job_.size();
  if (bytes.size() > room) {
    job_.append(bytes.substr(0, room));
    job_status_ = PrinterStatus::kIoError;
    last_error_ = "the print job grew past " + std::to_string(kMaxJobBytes >> 20) +
                  " MiB; the rest of it was not sent";
    return {room, *job_status_};
  }
  job_.append(bytes);
  return {bytes.size()};
}

void CupsPrinter::Close() {
  if (job_ == kPrinterReset) job_.clear();
  SendJob();
}

void CupsPrinter::SendJob() {
  if (!job_.empty()) {
    std::string error = SubmitJob(cups_, queue_, job_, CUPS_FORMAT_RAW, {});
    if (!error.empty()) {
      last_error_ = error;
      lost_bytes_ += job_.size();
    }
  }
  job_ = std::string();  // a runaway job's memory goes back at once
  job_status_.reset();
}

OpenResult<CupsPrinter> OpenCupsPrinter(std::string queue) {
  const OpenResult<const CupsLibrary&> cups = LoadCupsLibrary();
  if (!cups) return OpenResult<CupsPrinter>::Failure(cups.Reason());
  const std::string why = Unavailable(*cups, queue);
  if (!why.empty()) {
    return OpenResult<CupsPrinter>::Failure("the printer " + QuoteName("lp:" + queue) + ": " + why);
  }
  return std::make_unique<CupsPrinter>(std::move(queue));
}

std::string MediaName(const CupsLibrary& cups, Paper paper) {
  constexpr double kHundredthsMmPerPoint = 2540.0 / 72.0;
  const pwg_media_t* media =
      cups.pwgMediaForSize(static_cast<int>(std::lround(paper.width * kHundredthsMmPerPoint)),
                           static_cast<int>(std::lround(paper.height * kHundredthsMmPerPoint)));
  return media != nullptr ? media->pwg : "";
}

std::string SubmitPdfJob(const std::string& queue, std::string_view pdf, Paper paper) {
  const OpenResult<const CupsLibrary&> cups = LoadCupsLibrary();
  if (!cups) return cups.Reason();
  // The sheet's own paper at its true size, as `lp -o media=A4` prints it;
  // a queue would otherwise fit the page to its default paper's printable
  // area, and no label would land on its sticker.
  const std::string media = MediaName(*cups, paper);
  if (media.empty()) return "CUPS has no paper name for a page of this size";
  return SubmitJob(cups, queue, pdf, CUPS_FORMAT_PDF,
                   {{"media", media}, {"print-scaling", "none"}, {"fit-to-page", "false"}});
}

}  // namespace pc
