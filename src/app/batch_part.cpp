#include "app/batch_part.h"

#include "app/batch_keys.h"
#include "app/catalogue.h"
#include "app/program.h"
#include "pc/end_request.h"
#include "pc/pc.h"

namespace vep::app {

namespace {

// Virtual time one disk may take, screens, tones and pauses included: far
// more than it needs, so only a screen the keys cannot answer runs past it.
constexpr double kSecondsPerDisk = 3600;

// The part's last disk is done and more parts follow: its program stops here.
struct PartDone {};

// Follows the part's disks through the program: the survey's result, the
// labels printed, the next disk when one is asked for.
class PartRun : public BatchListener, public SurveyObserver {
 public:
  PartRun(const BatchPart& part, OrderedPrinter& printer, pc::VirtualClock& clock)
      : part_(part),
        printer_(printer),
        clock_(clock),
        current_(part.first),
        outcome_(static_cast<std::size_t>(part.last - part.first)) {}

  void Attach(pc::Pc& pc) {
    pc_ = &pc;
    StartDisk();
  }

  void Starting() override;
  bool FileFound(const SurveyResult& result, const SurveyedFile& file) override;
  bool Walked(const SurveyResult& result) override;
  void Measured(const SurveyResult& result) override;

  void Printed(int labels) override { Current().labels += labels; }
  bool FoundNothing() const override { return found_nothing_; }
  bool InsertNext() override;

  // The program has ended; why, when it ended before the part's last disk.
  PartOutcome Finish(const std::string& why);

 private:
  DiskOutcome& Current() { return outcome_[static_cast<std::size_t>(current_ - part_.first)]; }
  void StartDisk();
  void EndDisk();

  const BatchPart& part_;
  OrderedPrinter& printer_;
  pc::VirtualClock& clock_;
  pc::Pc* pc_ = nullptr;
  int current_;
  bool started_ = false;
  bool found_nothing_ = false;
  bool ended_ = false;
  std::uint64_t dropped_before_ = 0;
  std::vector<DiskOutcome> outcome_;
  std::vector<SurveyedFile> files_;  // of the disk surveyed, for the catalogue
};

void PartRun::StartDisk() {
  found_nothing_ = false;
  Current().reached = true;
  dropped_before_ = pc_->printer().DroppedBytes();
  printer_.DiskStarts(part_.index, current_);
  clock_.SetLimit(clock_.Now() + kSecondsPerDisk);
}

void PartRun::EndDisk() {
  Current().dropped = pc_->printer().DroppedBytes() - dropped_before_;
  ended_ = true;
}

void PartRun::Starting() {
  files_.clear();
  if (started_) return;
  started_ = true;
  printer_.FirstDiskStarts(part_.index);
}

bool PartRun::FileFound(const SurveyResult&, const SurveyedFile& file) {
  if (!part_.options.catalog.empty()) files_.push_back(file);
  return true;
}

bool PartRun::Walked(const SurveyResult& result) {
  if (result.Blank()) {
    found_nothing_ = true;
    Current().found_nothing = true;
  }
  return true;
}

void PartRun::Measured(const SurveyResult& result) {
  DiskOutcome& disk = Current();
  disk.surveyed = true;
  disk.files = result.FileCount();
  if (!part_.options.catalog.empty()) {
    const std::string& path = part_.disks[static_cast<std::size_t>(current_)];
    disk.catalogue =
        CsvRows(path, DiskVolume(pc_->dos(), 'A'),
                ListedOrder(std::move(files_), !part_.options.choices.unsorted), result);
    files_.clear();
  }
}

bool PartRun::InsertNext() {
  EndDisk();
  found_nothing_ = false;
  if (current_ + 1 >= part_.last) {
    if (!part_.final) throw PartDone{};
    return false;
  }
  ++current_;
  ended_ = false;
  pc_->dos().InsertDiskette(pc::Dos::kDriveA, part_.disks[static_cast<std::size_t>(current_)]);
  StartDisk();
  return true;
}

PartOutcome PartRun::Finish(const std::string& why) {
  const bool ended = ended_;
  EndDisk();  // what the program sent on its way out is its last disk's too
  if (!ended) Current().why = why.empty() ? "the program ended first" : why;
  return PartOutcome{outcome_, pc_->printer().LastFailure(), outcome_.back().found_nothing};
}

}  // namespace

PartOutcome RunPart(const BatchPart& part, OrderedPrinter& printer) {
  const std::string& first = part.disks[static_cast<std::size_t>(part.first)];
  pc::VirtualClock clock(part.machine.today);
  PartRun run(part, printer, clock);
  BatchKeys keys(part.options.choices, run);
  pc::NullDisplay display;
  pc::SilentSpeaker silence;
  pc::Pc pc(pc::Devices{clock, keys, display, silence, printer.PartSink(part.index), false, first,
                        "", part.machine.own_drive});
  keys.Watch(pc.screen());
  run.Attach(pc);

  std::string why;
  try {
    RunProgram(pc, part.options.command_tail, &run);
  } catch (const PartDone&) {
  } catch (const BatchEnd& end) {
    why = "the batch was ended by " + pc::SignalName(end.signal);
  } catch (const pc::VirtualTimeExceeded&) {
    why = "the program waits at a screen the batch does not answer";
  } catch (const std::exception& e) {
    why = e.what();
  }
  return run.Finish(why);
}

}  // namespace vep::app
