#include "app/ordered_catalogue.h"

namespace vep::app {

void OrderedCatalogue::Put(std::size_t disk, catalogue::DiskCatalogue catalogue) {
  const std::lock_guard lock(mutex_);
  if (disk < next_ || waiting_.contains(disk)) return;
  waiting_.emplace(disk, std::move(catalogue));
  for (auto first = waiting_.begin(); first != waiting_.end() && first->first == next_;
       first = waiting_.begin()) {
    writer_.Write(first->second);
    waiting_.erase(first);
    ++next_;
  }
}

bool OrderedCatalogue::Has(std::size_t disk) {
  const std::lock_guard lock(mutex_);
  return disk < next_ || waiting_.contains(disk);
}

}  // namespace vep::app
