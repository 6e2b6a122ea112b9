#include "app/batch_part.h"

#include <string.h>

#include <limits>
#include <optional>

#include "app/batch_answers.h"
#include "app/catalogue.h"
#include "app/logo_files.h"
#include "base/end_request.h"
#include "pc/pc.h"
#include "program/program.h"

namespace vep::app {

namespace {

// The part's last disk is done and more parts follow: its program stops here.
struct PartDone {};

// Follows the part's disks through the program: the survey's result, the
// labels printed, the next disk when one is asked for.
class PartRun : public BatchListener, public SurveyObserver {
 public:
  PartRun(const BatchPart& part, OrderedPrinter& printer)
      : part_(part),
        printer_(printer),
        current_(part.first),
        outcome_(static_cast<std::size_t>(part.last - part.first)) {}

  void Attach(pc::Pc& pc) {
    pc_ = &pc;
    StartDisk();
  }

  void Starting() override;
  bool FileFound(const SurveyResult& result, const SurveyedFile& file) override;
  void DirectoryFound(const SurveyedFile& directory) override;
  bool Walked(const SurveyResult& result) override;
  void Measured(const SurveyResult& result) override;

  void Printed(int labels, int files_shown, bool lists_files) override;
  bool InsertNext() override;

  // The program has ended; why, when it ended before the part's last disk.
  PartOutcome Finish(const std::string& why);

 private:
  DiskOutcome& Current() { return outcome_[static_cast<std::size_t>(current_ - part_.first)]; }
  void StartDisk();
  void EndDisk();

  const BatchPart& part_;
  OrderedPrinter& printer_;
  pc::Pc* pc_ = nullptr;
  int current_;
  bool started_ = false;
  bool ended_ = false;
  std::uint64_t dropped_before_ = 0;
  std::vector<DiskOutcome> outcome_;
  catalogue::ShownEntries shown_;  // the files and directories surveyed, for the catalogue
  std::optional<catalogue::DiskReading> reading_;  // the disk's catalogue
};

void PartRun::StartDisk() {
  Current().reached = true;
  dropped_before_ = pc_->printer().DroppedBytes();
  printer_.DiskStarts(part_.index, current_);
  if (part_.catalogue == nullptr) return;
  reading_.emplace(part_.disks[static_cast<std::size_t>(current_)],
                   catalogue::CatalogueOptions{part_.options.checksums});
}

void PartRun::EndDisk() {
  Current().dropped = pc_->printer().DroppedBytes() - dropped_before_;
  // A disk ended twice (its program quits after it) is looked at once.
  const bool ended_before = ended_;
  ended_ = true;
  if (ended_before) return;
  if (part_.catalogue == nullptr) {
    Current().damaged = pc_->dos().ReadInPart(pc::Dos::kDriveA);
    return;
  }
  shown_.Sort();
  std::unique_ptr<catalogue::DiskReader> reader = reading_->Take();
  reading_.reset();
  reader->Show(std::move(shown_));
  Current().damaged = reader->Disk().status == "damaged";
  part_.catalogue->Put(static_cast<std::size_t>(current_), std::move(reader));
}

void PartRun::Starting() {
  shown_ = {};
  if (started_) return;
  started_ = true;
  printer_.FirstDiskStarts(part_.index);
}

bool PartRun::FileFound(const SurveyResult&, const SurveyedFile& file) {
  if (part_.catalogue != nullptr) shown_.Add(file.directory, file.name);
  return true;
}

void PartRun::DirectoryFound(const SurveyedFile& directory) {
  if (part_.catalogue != nullptr) shown_.Add(directory.directory, directory.name);
}

bool PartRun::Walked(const SurveyResult& result) {
  if (result.Blank()) Current().found_nothing = true;
  return true;
}

void PartRun::Measured(const SurveyResult& result) {
  DiskOutcome& disk = Current();
  disk.surveyed = true;
  disk.files = result.file_count;
}

void PartRun::Printed(int labels, int files_shown, bool lists_files) {
  DiskOutcome& disk = Current();
  disk.labels += labels;
  disk.files_shown = files_shown;
  disk.lists_files = lists_files;
}

bool PartRun::InsertNext() {
  EndDisk();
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
  // No time limit: every question has its answer, so the program never
  // waits at a screen.
  pc::VirtualClock clock(part.machine.today, std::numeric_limits<double>::infinity());
  PartRun run(part, printer);
  BatchKeys keys(clock);
  BatchAnswers answers(part.options.choices, run);
  pc::NullDisplay display;
  pc::SilentSpeaker silence;
  pc::Pc pc(pc::Devices{clock, keys, display, silence, printer.PartSink(part.index), false, first,
                        "", part.machine.own_drive});
  pc.set_logo_files(LogoFilesFor(part.options));
  // Nothing changes the program's own folder, nor A:'s diskette but the
  // batch putting in the next.
  pc.dos().HoldMedium(pc::Dos::kDriveA);
  pc.dos().HoldMedium(pc::Dos::kDriveC);
  run.Attach(pc);

  std::string why;
  try {
    program::RunProgram(pc, part.options.command_tail, &run, &answers);
  } catch (const PartDone&) {
  } catch (const BatchEnd& end) {
    why = "the batch was ended by " + pc::SignalName(end.signal);
  } catch (const std::exception& e) {
    why = e.what();
  }
  return run.Finish(why);
}

}  // namespace vep::app
