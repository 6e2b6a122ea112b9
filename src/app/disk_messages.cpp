/*
 * Words the messages about one disk; WhyUnreadable opens the volume just to learn the reason, with
 * a general one in reserve.
 */
#include "app/disk_messages.h"

#include "base/quote.h"
#include "media/open_volume.h"

namespace vep::app {

std::string DiskName(const std::string& path) { return pc::QuoteName(path); }

std::string WhyUnreadable(const std::string& path) {
  const pc::OpenResult<pc::Volume> volume = pc::OpenVolume(path);
  if (volume) return "";
  return volume.Reason().empty() ? "not a diskette vep reads" : volume.Reason();
}

}  // namespace vep::app
