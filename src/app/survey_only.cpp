#include "app/survey_only.h"

#include <iostream>

#include "app/catalogue.h"
#include "app/command_line.h"
#include "app/disk_messages.h"
#include "disk/disk_walk.h"
#include "disk/survey.h"
#include "ui/get_vol.h"

namespace vep::app {

namespace {

// The survey never prints; a port with nothing behind it refuses every byte.
class NoPrinter : public pc::PrinterSink {
 public:
  pc::PrinterWrite Write(std::string_view) override { return {0, pc::PrinterStatus::kIoError}; }
  std::string Name() const override { return "no printer"; }
};

std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The survey without the screen: the file list, the rows and the summary as
// the program makes them.
class QuietSurvey : public SurveyObserver {
 public:
  explicit QuietSurvey(Run& run) : run_(run) {}

  bool FileFound(const SurveyResult& result) override {
    disk::ListFile(run_, result);
    return true;
  }
  bool Walked(const SurveyResult& result) override {
    if (result.Blank()) return false;
    run_.summary.directory_count = result.directory_count;
    if (run_.settings.SortFiles) disk::SortFileList(run_);
    disk::ArrangeRows(run_);
    return true;
  }
  void Measured(const SurveyResult& result) override {
    disk::TakeSpace(run_.summary, result.space);
  }

 private:
  Run& run_;
};

bool HoldsName(const std::string& row, std::uint8_t separator) {
  for (char c : row) {
    if (c != ' ' && static_cast<std::uint8_t>(c) != separator) return true;
  }
  return false;
}

}  // namespace

HeadlessPc::HeadlessPc(const std::string& drive_a, const std::string& drive_b)
    : pc_(std::make_unique<pc::Pc>(pc::Devices{clock_, keys_, display_, sound_,
                                               std::make_unique<NoPrinter>(), false, drive_a,
                                               drive_b, ""})) {}

bool HeadlessPc::Survey(Run& run, char drive) {
  run.settings.DriveSpec = std::string(1, drive) + ":*.*";
  run.summary.drive_letter = std::string(1, drive);
  QuietSurvey quiet(run);
  const disk::WalkOutcome outcome = disk::WalkDisk(run, run.settings.DriveSpec, quiet);
  result_ = outcome.result;
  return outcome.end == disk::WalkEnd::kComplete;
}

std::string SurveyReport(Run& run) {
  std::string volume(12, ' ');
  ui::GetVol(run, run.summary.drive_letter, volume);
  std::string report = volume == std::string(12, ' ')
                           ? "no volume label"
                           : "Volume " + Utf8FromCp437(TrimRight(volume));
  report += '\n';
  const disk::Totals totals = disk::TotalsText(run.summary);
  for (const std::string* line :
       {&totals.files, &totals.directories, &totals.bytes_free, &totals.total_bytes}) {
    report += TrimRight(*line) + '\n';
  }
  for (int k = 1; k <= kFileRows; ++k) {
    const std::string& row = run.file_rows[static_cast<std::size_t>(k)];
    if (HoldsName(row, run.settings.SeparatorChar)) report += Utf8FromCp437(TrimRight(row)) + '\n';
  }
  return report;
}

int SurveyOnly(const Options& options, char drive) {
  const std::string& path = drive == 'A' ? options.drive_a : options.drive_b;
  HeadlessPc headless(options.drive_a, options.drive_b);
  Run run(headless.pc(), options.command_tail);
  ReadCommandLine(run);
  if (!headless.Survey(run, drive)) {
    const std::string why = WhyUnreadable(path);
    std::cerr << "vep: drive " << drive << ": " << DiskName(path) << ": "
              << (why.empty() ? "holds no files" : "cannot be read (" + why + ")") << "\n";
    return 1;
  }
  const std::vector<SurveyedFile> files = ListedOrder(headless.Result(), run.settings.SortFiles);
  const std::string volume = DiskVolume(headless.pc().dos(), drive);
  switch (options.format) {
    case SurveyFormat::kText:
      std::cout << SurveyReport(run);
      break;
    case SurveyFormat::kCsv:
      std::cout << CsvHeader() << CsvRows(path, volume, files, headless.Result());
      break;
    case SurveyFormat::kJson:
      std::cout << JsonDisk(path, volume, files, headless.Result());
      break;
  }
  return 0;  // main flushes the output and reports a failed write
}

}  // namespace vep::app
