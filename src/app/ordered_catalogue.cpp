#include "app/ordered_catalogue.h"

namespace vep::app {

void OrderedCatalogue::Put(std::size_t disk, catalogue::DiskReader& reader) {
  const std::lock_guard lock(mutex_);
  if (disk < next_ || waiting_.contains(disk)) return;
  if (disk != next_) {
    catalogue::DiskCatalogue whole{reader.Disk(), {}};
    reader.Entries([&](const catalogue::Entry& entry) { whole.entries.push_back(entry); });
    waiting_.emplace(disk, std::move(whole));
    return;
  }
  WriteBefore(next_);
  writer_.Write(reader.Disk(), [&](const std::function<void(const catalogue::Entry&)>& take) {
    reader.Entries(take);
  });
  ++next_;
  WriteWaiting();
}

void OrderedCatalogue::Put(std::size_t disk, catalogue::DiskCatalogue catalogue) {
  const std::lock_guard lock(mutex_);
  if (disk < next_ || waiting_.contains(disk)) return;
  waiting_.emplace(disk, std::move(catalogue));
  WriteWaiting();
}

void OrderedCatalogue::WriteWaiting() {
  for (auto first = waiting_.begin(); first != waiting_.end() && first->first == next_;
       first = waiting_.begin()) {
    WriteBefore(next_);
    writer_.Write(first->second);
    waiting_.erase(first);
    ++next_;
  }
}

void OrderedCatalogue::WriteBefore(std::size_t disk) {
  if (disk >= before_.size()) return;
  for (const catalogue::DiskCatalogue& row : before_[disk]) writer_.Write(row);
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
