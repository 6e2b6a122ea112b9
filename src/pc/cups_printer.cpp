#include "pc/cups_printer.h"

#include <cups/cups.h>

#include <string_view>

namespace pc {
namespace {

// A scheduler that does not answer counts as a printer that is off; the
// program waits for it seconds, not minutes.
constexpr int kConnectTimeoutMs = 5000;
constexpr double kReplyTimeoutSeconds = 30.0;
constexpr const char* kJobTitle = "vep labels";

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;

struct DestInfoFree {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DestInfo = std::unique_ptr<cups_dinfo_t, DestInfoFree>;

struct Verdict {
  PrinterStatus status;
  std::string error;
};

// What CUPS said about the last request, as the text of the job's error.
std::string CupsSaid() {
  const char* text = cupsLastErrorString();
  if (text == nullptr || *text == '\0') text = ippErrorString(cupsLastError());
  return std::string("CUPS: ") + text;
}

std::string SchedulerName() {
  std::string server = cupsServer();
  if (server.starts_with('/')) return server;
  return server + ":" + std::to_string(ippPort());
}

// The scheduler is asked afresh for every job, so one that was restarted, or
// a connection it dropped while the program waited, costs nothing.
Connection ConnectScheduler(std::string& error) {
  Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                               kConnectTimeoutMs, nullptr));
  if (!http) {
    error = "cannot reach the CUPS scheduler at " + SchedulerName() + " (" + CupsSaid() + ")";
    return http;
  }
  httpSetTimeout(http.get(), kReplyTimeoutSeconds, nullptr, nullptr);
  return http;
}

Dest FindQueue(http_t* http, const std::string& queue, std::string& error) {
  Dest dest(cupsGetNamedDest(http, queue.c_str(), nullptr));
  if (!dest) error = "no such queue, or it is not available (" + CupsSaid() + ")";
  return dest;
}

Verdict CheckQueue(const std::string& queue) {
  std::string error;
  Connection http = ConnectScheduler(error);
  if (!http) return {PrinterStatus::kTimeOut, error};
  Dest dest = FindQueue(http.get(), queue, error);
  if (!dest) return {PrinterStatus::kTimeOut, error};
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  if (accepting != nullptr && std::string_view(accepting) == "false") {
    return {PrinterStatus::kIoError, "the queue is not accepting jobs"};
  }
  return {PrinterStatus::kAccepted, {}};
}

bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_CONFLICTING; }

// Sends the bytes as one job of raw data; returns why CUPS did not take it,
// or nothing when it did.
std::string SubmitRawJob(const std::string& queue, std::string_view bytes) {
  std::string error;
  Connection http = ConnectScheduler(error);
  if (!http) return error;
  Dest dest = FindQueue(http.get(), queue, error);
  if (!dest) return error;
  DestInfo info(cupsCopyDestInfo(http.get(), dest.get()));
  if (!info) return "the queue did not describe itself (" + CupsSaid() + ")";

  int job_id = 0;
  if (!Succeeded(
          cupsCreateDestJob(http.get(), dest.get(), info.get(), &job_id, kJobTitle, 0, nullptr))) {
    return "the job was refused (" + CupsSaid() + ")";
  }
  bool sent = cupsStartDestDocument(http.get(), dest.get(), info.get(), job_id, kJobTitle,
                                    CUPS_FORMAT_RAW, 0, nullptr, 1) == HTTP_STATUS_CONTINUE;
  if (sent) {
    sent = cupsWriteRequestData(http.get(), bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
    // The answer is read even after a failed write: it says what went wrong.
    sent = Succeeded(cupsFinishDestDocument(http.get(), dest.get(), info.get())) && sent;
  }
  if (!sent) {
    error = "the job was not taken (" + CupsSaid() + ")";
    cupsCancelDestJob(http.get(), dest.get(), job_id);  // no empty job left held in the queue
    return error;
  }
  return {};
}

}  // namespace

CupsPrinter::~CupsPrinter() { SendJob(); }

PrinterStatus CupsPrinter::Put(std::uint8_t byte) {
  if (!job_status_) {
    Verdict verdict = CheckQueue(queue_);
    job_status_ = verdict.status;
    if (verdict.status != PrinterStatus::kAccepted) last_error_ = Name() + ": " + verdict.error;
  }
  if (*job_status_ != PrinterStatus::kAccepted) return *job_status_;
  if (job_.size() >= kMaxJobBytes) {
    job_status_ = PrinterStatus::kIoError;
    last_error_ = Name() + ": the print job grew past " + std::to_string(kMaxJobBytes >> 20) +
                  " MiB; the rest of it was not sent";
    return *job_status_;
  }
  job_.push_back(static_cast<char>(byte));
  return PrinterStatus::kAccepted;
}

void CupsPrinter::SendJob() {
  if (!job_.empty()) {
    std::string error = SubmitRawJob(queue_, job_);
    if (!error.empty()) {
      last_error_ = Name() + ": " + error;
      lost_bytes_ += job_.size();
    }
  }
  job_ = std::string();  // a runaway job's memory goes back at once
  job_status_.reset();
}

std::unique_ptr<CupsPrinter> OpenCupsPrinter(std::string queue) {
  return std::make_unique<CupsPrinter>(std::move(queue));
}

}  // namespace pc
