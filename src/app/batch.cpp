#include "app/batch.h"

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include "app/batch_part.h"
#include "app/catalogue_writer.h"
#include "app/disk_messages.h"
#include "app/labels_report.h"
#include "app/ordered_catalogue.h"
#include "app/printer_choice.h"
#include "base/side_by_side.h"
#include "base/work_crew.h"
#include "images/open_image.h"
#include "media/open_volume.h"
#include "terminal/terminal_restore.h"

namespace vep::app {

namespace {

std::string Counted(std::uint64_t n, const std::string& word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// The parts' threads each allocate from a heap of their own. Growing or
// trimming one, or a large block mapped and unmapped on its own, changes the
// process's mappings: every other thread waits for it, and their cores are
// interrupted to flush what they cached of the old ones. So the heaps grow
// 8 MB at a time, keep what was freed for the next part, and blocks up to
// 4 MB come from them.
void HeapsForParts() {
  mallopt(M_TOP_PAD, 8 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
}

int Jobs(const Options& options) {
  if (options.jobs > 0) return options.jobs;
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The batch's threads: started for the first work with a task for each job,
// then kept for the rest, since starting them costs more than a part. Work
// of fewer tasks before has threads of its own, as many as it needs.
class BatchThreads {
 public:
  explicit BatchThreads(int jobs) : jobs_(jobs) {}

  void Run(std::size_t count, const std::function<void(std::size_t)>& task) {
    if (!crew_ && (jobs_ == 1 || count < static_cast<std::size_t>(jobs_))) {
      pc::SideBySide(count, jobs_, task);
      return;
    }
    if (!crew_) {
      HeapsForParts();
      crew_.emplace(jobs_ - 1);
    }
    crew_->Run(count, task);
  }

 private:
  int jobs_;
  std::optional<pc::WorkCrew> crew_;
};

// The disks that exist, an archive of several diskette images as each of
// them in turn, and before each of them (and after the last) those of the
// command line that do not. The disks are looked into side by side, the
// members of a lone archive on jobs threads.
struct FoundDisks {
  std::vector<std::string> disks;
  std::vector<std::vector<std::string>> missing_before;  // one more than disks
  int passed_over = 0;  // the archives' members that are no diskettes
};

FoundDisks ExistingDisks(const std::vector<std::string>& disks, int jobs, BatchThreads& threads) {
  std::vector<std::optional<pc::DisksAt>> names(disks.size());
  const int member_jobs = disks.size() == 1 ? jobs : 1;
  // A look takes a few microseconds: handed out one by one, the threads
  // would queue for the next.
  constexpr std::size_t kLooksATask = 16;
  const std::size_t tasks = (disks.size() + kLooksATask - 1) / kLooksATask;
  threads.Run(tasks, [&](std::size_t t) {
    for (std::size_t d = t * kLooksATask; d < std::min(disks.size(), (t + 1) * kLooksATask); ++d)
      names[d] = pc::DisksAtPath(disks[d], member_jobs);
  });
  FoundDisks found;
  found.missing_before.emplace_back();
  for (std::size_t d = 0; d < disks.size(); ++d) {
    if (!names[d]) {
      found.missing_before.back().push_back(disks[d]);
      continue;
    }
    for (std::string& each : names[d]->names) {
      found.disks.push_back(std::move(each));
      found.missing_before.emplace_back();
    }
    found.passed_over += names[d]->passed_over;
  }
  return found;
}

std::string MissingLines(const std::vector<std::string>& missing) {
  std::string lines;
  for (const std::string& disk : missing)
    lines += DiskName(disk) + ": no such file or directory; skipped\n";
  return lines;
}

// The catalogue's rows of the disks that were not found.
std::vector<OrderedCatalogue::Rows> MissingRows(const FoundDisks& found) {
  std::vector<OrderedCatalogue::Rows> rows;
  for (const std::vector<std::string>& missing : found.missing_before) {
    OrderedCatalogue::Rows& here = rows.emplace_back();
    for (const std::string& disk : missing) {
      catalogue::DiskCatalogue row;
      row.disk.path = disk;
      row.disk.status = "no such file or directory";
      here.push_back(std::move(row));
    }
  }
  return rows;
}

// Disks in a part at most when jobs run side by side: the bytes of parts
// whose turn has not come are held in memory.
constexpr int kDisksPerPart = 64;

// The parts the disks are cut into: one for one job; for more, at least two
// per job, so that a job that finishes early takes another.
std::vector<BatchPart> Parts(const Options& options, const BatchMachine& machine,
                             const std::vector<std::string>& disks, int jobs) {
  const int count = static_cast<int>(disks.size());
  const int parts =
      jobs == 1 ? 1
                : std::max(std::min(count, 2 * jobs), (count + kDisksPerPart - 1) / kDisksPerPart);
  std::vector<BatchPart> cut;
  for (int p = 0; p < parts; ++p) {
    cut.push_back(BatchPart{options, machine, disks, p, count * p / parts, count * (p + 1) / parts,
                            p == parts - 1});
  }
  return cut;
}

std::string DiskLine(const std::string& disk, const DiskOutcome& outcome) {
  const std::string name = DiskName(disk);
  if (!outcome.reached) return name + ": not labelled\n";
  if (!outcome.why.empty()) return name + ": not labelled: " + outcome.why + "\n";
  // The catalogue reads what it can of a disk that is damaged.
  if (outcome.found_nothing && outcome.damaged) return name + ": damaged, read in part; skipped\n";
  if (outcome.found_nothing) {
    const std::string why = WhyUnreadable(disk);
    return name + (why.empty() ? ": holds no files" : ": cannot be read (" + why + ")") +
           "; skipped\n";
  }
  std::string line = name + ": " + Counted(static_cast<std::uint64_t>(outcome.files), "file");
  if (outcome.lists_files && outcome.files_shown < outcome.files) {
    line += ", " + std::to_string(outcome.files_shown) + " on the label";
  }
  line += ", " + Counted(static_cast<std::uint64_t>(outcome.labels), "label");
  if (outcome.damaged) line += ", damaged, read in part";
  if (outcome.dropped > 0) {
    line += ", but " + Counted(outcome.dropped, "byte") + " did not reach the printer";
  }
  return line + "\n";
}

catalogue::DiskCatalogue NotReached(const std::string& disk) {
  catalogue::DiskCatalogue row;
  row.disk.path = disk;
  row.disk.status = "not labelled";
  return row;
}

}  // namespace

int RunBatch(const Options& options, std::unique_ptr<pc::PrinterSink> printer,
             std::ostream& progress, const BatchMachine& machine) {
  // Before any disk is looked at: a catalogue that cannot be opened stops the batch at start.
  std::unique_ptr<CatalogueWriter> writer;
  if (!options.catalog.empty()) {
    std::string why;
    writer = OpenCatalogueWriter(options.catalog, options.catalog_format, why);
    if (!writer) {
      progress << "vep: cannot write the catalogue " << DiskName(options.catalog) << ": " << why
               << "\n";
      return 2;
    }
  }
  const std::optional<std::uint64_t> before = LabelsAlreadyThere(*printer);
  const int jobs = Jobs(options);
  BatchThreads threads(jobs);
  const FoundDisks found = ExistingDisks(options.disks, jobs, threads);
  const std::vector<std::string>& disks = found.disks;
  bool all_labelled = true;
  for (const auto& missing : found.missing_before) all_labelled = all_labelled && missing.empty();
  std::optional<OrderedCatalogue> catalogue;
  if (writer) catalogue.emplace(*writer, MissingRows(found));
  if (disks.empty()) {
    progress << MissingLines(found.missing_before.back());
    if (writer) {
      catalogue->Finish();
      writer->Close();
    }
    return 1;
  }

  std::vector<BatchPart> parts = Parts(options, machine, disks, jobs);
  for (BatchPart& part : parts) part.catalogue = catalogue ? &*catalogue : nullptr;
  std::vector<PartOutcome> outcomes(parts.size());
  std::uint64_t dropped = 0;
  std::uint64_t labels = 0;
  pc::LabelsLost not_printed;
  pc::PrinterStatus last_failure = pc::PrinterStatus::kAccepted;
  // What a fault, which ends the program on the spot, reports: kept ready as
  // the parts' counts come in.
  auto prepare = [&] {
    pc::PrepareClosingReport(
        ClosingReport(labels, not_printed, dropped, last_failure, *printer, before));
  };
  // Runs in the order of the parts, once each part's bytes have gone out.
  auto done = [&](int p, const std::vector<std::uint64_t>& refused) {
    const BatchPart& part = parts[static_cast<std::size_t>(p)];
    PartOutcome& outcome = outcomes[static_cast<std::size_t>(p)];
    // The part's lines in one write, not one each: standard error is unbuffered.
    std::string lines;
    for (int d = part.first; d < part.last; ++d) {
      DiskOutcome& disk = outcome.disks[static_cast<std::size_t>(d - part.first)];
      if (static_cast<std::size_t>(d) < refused.size())
        disk.dropped += refused[static_cast<std::size_t>(d)];
      dropped += disk.dropped;
      // A disk's labels count as printed only when all its bytes were taken.
      if (disk.dropped == 0) {
        labels += static_cast<std::uint64_t>(disk.labels);
      } else if (disk.labels > 0) {
        not_printed.labels += static_cast<std::uint64_t>(disk.labels);
        not_printed.bytes += disk.dropped;
      }
      lines += MissingLines(found.missing_before[static_cast<std::size_t>(d)]);
      lines += DiskLine(disks[static_cast<std::size_t>(d)], disk);
      if (!disk.reached || !disk.why.empty() || disk.found_nothing || disk.labels == 0 ||
          disk.dropped > 0) {
        all_labelled = false;
      }
    }
    progress << lines << std::flush;
    if (outcome.last_failure != pc::PrinterStatus::kAccepted) last_failure = outcome.last_failure;
    prepare();
  };
  prepare();
  OrderedPrinter ordered(*printer, static_cast<int>(parts.size()), done);

  threads.Run(parts.size(), [&](std::size_t p) {
    // After an end signal, the parts not begun reach none of their disks.
    outcomes[p] = pc::EndSignal() != 0
                      ? PartOutcome{std::vector<DiskOutcome>(
                            static_cast<std::size_t>(parts[p].last - parts[p].first))}
                      : RunPart(parts[p], ordered);
    ordered.PartEnds(static_cast<int>(p), outcomes[p].restarts);
  });

  progress << MissingLines(found.missing_before.back());
  printer->Close();
  std::string closing = ClosingReport(labels, not_printed, dropped, last_failure, *printer, before);
  if (found.passed_over > 0) {
    closing.insert(closing.find('\n'),
                   ", " + Counted(static_cast<std::uint64_t>(found.passed_over), "archive member") +
                       " passed over (no diskette image)");
  }
  pc::PrepareClosingReport(closing);
  progress << closing << std::flush;
  pc::PrepareClosingReport("");
  const bool lost = !PrinterReport(dropped, last_failure, *printer).empty();
  if (writer) {
    // Disks the program never reached still get their row.
    for (std::size_t d = 0; d < disks.size(); ++d) {
      if (!catalogue->Has(d)) catalogue->Put(d, NotReached(disks[d]));
    }
    catalogue->Finish();
    if (!writer->Close()) {
      progress << "vep: the catalogue " << DiskName(options.catalog)
               << " was not written in full\n";
      return 1;
    }
  }
  return all_labelled && !lost ? 0 : 1;
}

}  // namespace vep::app
