/*
 * Walks a volume with its own stack of levels instead of recursion, each level keeping its listing
 * and the next position in it, so that a directory's entries are visited before its later
 * siblings.
 */
#include "catalogue/volume_tree.h"

#include "media/short_name.h"

namespace vep::catalogue {

namespace {

struct Level {
  pc::VolumePath path;
  std::string text;  // the path as a catalogue gives it, "GAMES\CHESS"
  pc::Listing listing;
  std::size_t next = 0;
};

Entry MakeEntry(const pc::DirEntry& found, const std::string& directory) {
  Entry e;
  e.directory = directory;
  e.name = pc::DisplayName(found.name);
  e.is_directory = (found.attributes & pc::attr::kDirectory) != 0;
  e.size = found.size;
  e.date = found.date;
  e.time = found.time;
  e.attributes = found.attributes;
  return e;
}

}  // namespace

void WalkVolume(pc::Volume& volume, const std::function<void(Entry&)>& visit) {
  std::vector<Level> levels;
  levels.push_back(Level{{}, "", volume.List({}), 0});
  while (!levels.empty()) {
    Level& level = levels.back();
    if (!level.listing || level.next == level.listing->size()) {
      levels.pop_back();
      continue;
    }
    const pc::DirEntry& found = (*level.listing)[level.next++];
    // Entering "." or ".." would walk the same directories again.
    if ((found.attributes & pc::attr::kVolumeLabel) || found.name[0] == '.') continue;
    Entry entry = MakeEntry(found, level.text);
    if (!entry.is_directory) {
      visit(entry);
      continue;
    }
    pc::VolumePath path = level.path;
    path.push_back(found.name);
    std::string text = level.text.empty() ? entry.name : level.text + "\\" + entry.name;
    // Listed before the visit so that the visitor learns whether it can be read. A null listing is
    // pushed too and popped on the next turn.
    pc::Listing below = volume.List(path);
    entry.readable = below != nullptr;
    visit(entry);
    // The push may move the levels, so the reference level must not be used after it.
    levels.push_back(Level{std::move(path), std::move(text), std::move(below), 0});
  }
}

}  // namespace vep::catalogue
