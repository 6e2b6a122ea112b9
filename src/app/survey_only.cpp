#include "app/survey_only.h"

#include "app/catalogue.h"
#include "app/disk_messages.h"
#include "base/cp437.h"
#include "common/standard_output.h"
#include "disk/disk_walk.h"
#include "disk/dos_services.h"
#include "disk/survey.h"
#include "disk/survey_data.h"
#include "program/command_line.h"

namespace vep::app {

namespace {

// The survey never prints; a port with nothing behind it refuses every byte.
class NoPrinter : public pc::PrinterSink {
 public:
  pc::PrinterWrite Write(std::string_view) override { return {0, pc::PrinterStatus::kIoError}; }
  std::string Name() const override { return "no printer"; }
};

std::string_view TrimRight(std::string_view text) {
  // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, so the result is
  // empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

bool HoldsName(const std::string& row, std::uint8_t separator) {
  for (char c : row) {
    // The cast matters where char is signed: a separator of 0xB3 would read as -77 from the row
    // and never equal 179.
    if (c != ' ' && static_cast<std::uint8_t>(c) != separator) return true;
  }
  return false;
}

}  // namespace

HeadlessPc::HeadlessPc(const std::string& drive_a, const std::string& drive_b)
    : pc_(std::make_unique<pc::Pc>(pc::Devices{clock_, keys_, display_, sound_,
                                               std::make_unique<NoPrinter>(), false, drive_a,
                                               drive_b, ""})) {
  // The survey comes back to its own folder, which nothing changes meanwhile.
  pc_->dos().HoldMedium(pc::Dos::kDriveC);
}

bool HeadlessPc::Survey(Run& run, char drive, bool keep_files) {
  run.settings.DriveSpec = std::string(1, drive) + ":*.*";
  files_.clear();
  disk::SurveyData data(run, keep_files ? &files_ : nullptr);
  const disk::WalkOutcome outcome = disk::WalkDisk(run, run.settings.DriveSpec, data);
  result_ = outcome.result;
  return outcome.end == disk::WalkEnd::kComplete;
}

std::string SurveyReport(Run& run) {
  std::string volume(12, ' ');
  disk::GetVol(run, run.summary.drive_letter, volume);
  std::string report = volume == std::string(12, ' ')
                           ? "no volume label"
                           : "Volume " + Utf8FromCp437(TrimRight(volume));
  report += '\n';
  const disk::Totals totals = disk::TotalsText(run.summary);
  for (const std::string* line :
       {&totals.files, &totals.directories, &totals.bytes_free, &totals.total_bytes}) {
    report += TrimRight(*line);
    report += '\n';
  }
  // Room for every row, each character at most three bytes of UTF-8.
  report.reserve(report.size() + kFileRows * (3 * run.file_rows[1].size() + 1));
  for (int k = 1; k <= kFileRows; ++k) {
    const std::string& row = run.file_rows[static_cast<std::size_t>(k)];
    if (!HoldsName(row, run.settings.SeparatorChar)) continue;
    pc::AppendCp437AsUtf8(report, TrimRight(row));
    report += '\n';
  }
  return report;
}

int SurveyOnly(const Options& options, char drive) {
  const std::string& path = drive == 'A' ? options.drive_a : options.drive_b;
  HeadlessPc headless(options.drive_a, options.drive_b);
  Run run(headless.pc(), options.command_tail);
  program::ReadCommandLine(run);
  const bool catalogue = options.format != SurveyFormat::kText;
  const bool surveyed = headless.Survey(run, drive, catalogue);
  if (!surveyed) {
    const std::string why = WhyUnreadable(path);
    common::Write(stderr, "vep: drive " + std::string(1, drive) + ": " + DiskName(path) + ": " +
                              (why.empty() ? "holds no files" : "cannot be read (" + why + ")") +
                              "\n");
  }
  const int status = surveyed ? 0 : 1;
  if (!catalogue) {
    if (surveyed) common::Write(stdout, SurveyReport(run));
    return status;
  }
  // A catalogue has the disk's row whatever the survey found: its status
  // says why a disk gave the label nothing.
  catalogue::DiskReader reader(path, catalogue::CatalogueOptions{options.checksums});
  reader.Show(ShownBySurvey(headless.TakeFiles()));
  const catalogue::EachEntry entries = [&](const auto& take) { reader.Entries(take); };
  const Put put = [](const std::string& text) { common::Write(stdout, text); };
  if (options.format == SurveyFormat::kCsv) {
    put(CsvHeader());
    CsvRows(reader.Disk(), entries, put);
  } else {
    JsonDisk(reader.Disk(), entries, false, put);
  }
  return status;  // main flushes the output and reports a failed write
}

}  // namespace vep::app
