#include "app/survey_only.h"

#include <iostream>

#include "disk/survey.h"
#include "pc/cp437.h"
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

std::string Utf8(const std::string& cp437) {
  std::string text;
  for (char c : cp437) text += pc::Utf8Encode(pc::Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return text;
}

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
  run.settings.SoundPrompts = false;
  try {
    disk::SurveyDisk(run);
  } catch (const NoKeys::Waited&) {
    return false;  // the survey found nothing and asks for a key
  }
  return true;
}

std::string SurveyReport(Run& run) {
  std::string volume(12, ' ');
  ui::GetVol(run, run.summary.drive_letter, volume);
  std::string report =
      volume == std::string(12, ' ') ? "no volume label" : "Volume " + Utf8(TrimRight(volume));
  report += '\n';
  const disk::Totals totals = disk::TotalsText(run.summary);
  for (const std::string* line :
       {&totals.files, &totals.directories, &totals.bytes_free, &totals.total_bytes}) {
    report += TrimRight(*line) + '\n';
  }
  for (int k = 1; k <= kFileRows; ++k) {
    const std::string& row = run.file_rows[static_cast<std::size_t>(k)];
    if (HoldsName(row, run.settings.SeparatorChar)) report += Utf8(TrimRight(row)) + '\n';
  }
  return report;
}

int SurveyOnly(const Options& options, char drive) {
  HeadlessPc headless(options.drive_a, options.drive_b);
  Run run(headless.pc(), options.command_tail);
  if (!headless.Survey(run, drive)) {
    std::cerr << "vep: drive " << drive << ": is empty or cannot be read\n";
    return 1;
  }
  std::cout << SurveyReport(run);  // main flushes it and reports a failed write
  return 0;
}

}  // namespace vep::app
