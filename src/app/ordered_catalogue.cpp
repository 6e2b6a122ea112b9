/*
 * Turns disks finished in any order into rows in disk order: a disk ahead of next_ is parked in
 * waiting_, and the one that fills the gap releases the run behind it. If 2 and 1 arrive first,
 * putting 0 writes 0, 1, 2 and leaves next_ at 3. The public methods take mutex_, which the
 * private ones need held.
 */
#include "app/ordered_catalogue.h"

namespace vep::app {

void OrderedCatalogue::Put(std::size_t disk, std::unique_ptr<catalogue::DiskReader> reader) {
  const std::lock_guard lock(mutex_);
  if (disk < next_ || waiting_.contains(disk)) return;
  if (disk != next_) {
    waiting_.emplace(disk, std::move(reader));
    return;
  }
  WriteBefore(next_);
  Write(*reader);
  ++next_;
  WriteWaiting();
}

void OrderedCatalogue::Write(catalogue::DiskReader& reader) {
  writer_.Write(reader.Disk(), [&](const std::function<void(const catalogue::Entry&)>& take) {
    reader.Entries(take);
  });
}

void OrderedCatalogue::Put(std::size_t disk, catalogue::DiskCatalogue catalogue) {
  const std::lock_guard lock(mutex_);
  if (disk < next_ || waiting_.contains(disk)) return;
  waiting_.emplace(disk, std::move(catalogue));
  WriteWaiting();
}

void OrderedCatalogue::WriteWaiting() {
  // The map is sorted by disk, so a first key other than next_ means a gap, and the rest must
  // wait.
  for (auto first = waiting_.begin(); first != waiting_.end() && first->first == next_;
       first = waiting_.begin()) {
    WriteBefore(next_);
    if (auto* reader = std::get_if<std::unique_ptr<catalogue::DiskReader>>(&first->second)) {
      Write(**reader);
    } else {
      writer_.Write(std::get<catalogue::DiskCatalogue>(first->second));
    }
    waiting_.erase(first);
    ++next_;
  }
}

void OrderedCatalogue::WriteBefore(std::size_t disk) {
  if (disk >= before_.size()) return;
  for (const catalogue::DiskCatalogue& row : before_[disk]) writer_.Write(row);
  // Emptied so that a later call for the same disk writes no row twice.
  before_[disk].clear();
}

void OrderedCatalogue::Finish() {
  const std::lock_guard lock(mutex_);
  WriteBefore(next_);
}

bool OrderedCatalogue::Has(std::size_t disk) {
  const std::lock_guard lock(mutex_);
  return disk < next_ || waiting_.contains(disk);
}

}  // namespace vep::app
