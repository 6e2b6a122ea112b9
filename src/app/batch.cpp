#include "app/batch.h"

#include <ostream>
#include <vector>

#include "app/batch_keys.h"
#include "app/printer_choice.h"
#include "app/program.h"
#include "pc/open_image.h"
#include "pc/open_volume.h"
#include "pc/pc.h"
#include "pc/quote.h"

namespace vep::app {

namespace {

// Virtual time one disk may take, screens, tones and pauses included: far
// more than it needs, so only a screen the keys cannot answer runs past it.
constexpr double kSecondsPerDisk = 3600;

std::string Counted(std::uint64_t n, const std::string& word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Follows the disks through the run and says how each went.
class Batch : public BatchListener {
 public:
  Batch(std::vector<std::string> disks, std::ostream& progress, pc::VirtualClock& clock)
      : disks_(std::move(disks)), progress_(progress), clock_(clock) {}

  // The PC whose drive A: holds the first disk.
  void Attach(pc::Pc& pc) {
    pc_ = &pc;
    StartDisk();
  }

  void Surveyed(int files) override { files_ = files; }
  void Printed(int labels) override { labels_ += labels; }
  void Unreadable() override { unreadable_ = true; }
  bool InsertNext() override;

  // The run is over; why, when it ended before the last disk was done.
  void Finish(const std::string& why);
  bool AllLabelled() const { return all_labelled_; }

 private:
  void StartDisk();
  void Report();

  std::vector<std::string> disks_;
  std::ostream& progress_;
  pc::VirtualClock& clock_;
  pc::Pc* pc_ = nullptr;
  std::size_t current_ = 0;
  int files_ = 0;
  int labels_ = 0;
  bool unreadable_ = false;
  std::uint64_t dropped_before_ = 0;
  bool all_labelled_ = true;
};

void Batch::StartDisk() {
  files_ = 0;
  labels_ = 0;
  unreadable_ = false;
  dropped_before_ = pc_->printer().DroppedBytes();
  clock_.SetLimit(clock_.Now() + kSecondsPerDisk);
}

bool Batch::InsertNext() {
  Report();
  if (++current_ >= disks_.size()) return false;
  pc_->dos().InsertDiskette(pc::Dos::kDriveA, disks_[current_]);
  StartDisk();
  return true;
}

void Batch::Report() {
  const std::string& disk = disks_[current_];
  if (unreadable_) {
    const std::string why = pc::OpenVolume(disk).Reason();
    progress_ << pc::QuoteName(disk) << ": cannot be read (" << (why.empty() ? "no files on it" : why)
              << "); skipped\n";
    all_labelled_ = false;
    return;
  }
  progress_ << pc::QuoteName(disk) << ": " << Counted(static_cast<std::uint64_t>(files_), "file")
            << ", " << Counted(static_cast<std::uint64_t>(labels_), "label");
  const std::uint64_t dropped = pc_->printer().DroppedBytes() - dropped_before_;
  if (dropped > 0) {
    progress_ << ", but " << Counted(dropped, "byte") << " did not reach the printer";
  }
  progress_ << "\n";
  if (dropped > 0 || labels_ == 0) all_labelled_ = false;
}

void Batch::Finish(const std::string& why) {
  if (current_ >= disks_.size()) return;
  all_labelled_ = false;
  progress_ << pc::QuoteName(disks_[current_])
            << ": not labelled: " << (why.empty() ? "the program ended first" : why) << "\n";
  while (++current_ < disks_.size()) {
    progress_ << pc::QuoteName(disks_[current_]) << ": not labelled\n";
  }
}

// The disks that exist, an archive of several diskette images as each of
// them in turn; the others are reported.
std::vector<std::string> ExistingDisks(const std::vector<std::string>& disks,
                                       std::ostream& progress, bool& all_found) {
  std::vector<std::string> found;
  all_found = true;
  for (const std::string& disk : disks) {
    if (pc::PathExists(disk)) {
      for (std::string& each : pc::DisketteNames(disk)) found.push_back(std::move(each));
    } else {
      progress << pc::QuoteName(disk) << ": no such file or directory; skipped\n";
      all_found = false;
    }
  }
  return found;
}

}  // namespace

int RunBatch(const Options& options, std::unique_ptr<pc::PrinterSink> printer,
             std::ostream& progress, const BatchMachine& machine) {
  bool all_found = true;
  std::vector<std::string> disks = ExistingDisks(options.disks, progress, all_found);
  if (disks.empty()) return 1;

  const std::string first = disks.front();
  pc::VirtualClock clock(machine.today);
  Batch batch(std::move(disks), progress, clock);
  BatchKeys keys(options.choices, batch);
  pc::NullDisplay display;
  pc::SilentSpeaker silence;
  pc::Pc pc(pc::Devices{clock, keys, display, silence, std::move(printer), false, first, "",
                        machine.own_drive});
  keys.Watch(pc.screen());
  batch.Attach(pc);

  std::string why;
  try {
    RunProgram(pc, options.command_tail);
  } catch (const pc::VirtualTimeExceeded&) {
    why = "the program waits at a screen the batch does not answer";
  } catch (const std::exception& e) {
    why = e.what();
  }
  batch.Finish(why);
  const std::string lost = FinishPrinting(pc.printer());
  if (!lost.empty()) progress << "vep: " << lost << "\n";
  return all_found && batch.AllLabelled() && lost.empty() ? 0 : 1;
}

}  // namespace vep::app
