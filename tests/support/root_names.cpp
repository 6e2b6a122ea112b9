/*
 * Lists the display names in a volume's root directory; a volume that does not open and a root
 * that cannot be listed both give an empty list.
 */
#include "support/root_names.h"

#include "media/open_volume.h"
#include "media/short_name.h"

namespace vep::test {

std::vector<std::string> RootNames(const std::string& path) {
  std::vector<std::string> names;
  auto volume = pc::OpenVolume(path);
  if (!volume) return names;
  const auto entries = volume->List({});
  if (!entries) return names;
  for (const pc::DirEntry& e : *entries) names.push_back(pc::DisplayName(e.name));
  return names;
}

}  // namespace vep::test
