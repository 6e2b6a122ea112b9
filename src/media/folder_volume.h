#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "media/short_alias.h"
#include "media/volume.h"

namespace pc {

// The sizes of the files of a folder, as a diskette would hold them.
struct FolderFiles {
  std::uint64_t bytes = 0;
  std::uint64_t sectors = 0;         // each file rounded up to 512 bytes
  std::uint64_t double_sectors = 0;  // to 1,024
  void Add(std::uint64_t size) {
    bytes += size;
    sectors += (size + 511) / 512;
    double_sectors += (size + 1023) / 1024;
  }
};

// A host directory seen as DOS would see a diskette holding it: 8.3 names
// (aliases for the rest), "." and ".." in subdirectories, dot-files hidden,
// special files left out, symbolic links followed only within the folder
// and never into a loop. Entries come in the order the host lists them, which
// on a mounted FAT diskette is the order they are stored in. A directory is
// read once, with one look at each entry, and kept while it lies on the path
// asked for last; a changed folder is seen when it is opened again.
class FolderVolume : public Volume {
 public:
  // Nothing when path is not a directory that can be read.
  static std::unique_ptr<FolderVolume> Open(const std::string& path);

  Listing List(const VolumePath& dir) override;
  // In a root not read yet, a name that is no alias is looked for by itself
  // (in a large root, in each of its cases), so a file is read from a large
  // folder without listing it.
  Listing ListNamed(const VolumePath& dir, const ShortName& name) override;
  std::optional<std::string> Read(const VolumePath& dir, const ShortName& file,
                                  std::size_t max_bytes) override;
  // The label of the file system mounted here, else the folder's own name.
  std::optional<ShortName> Label() override { return label_; }
  // As the smallest standard diskette that holds the files read so far.
  std::optional<VolumeSpace> Space() override;

 private:
  using FileId = std::pair<dev_t, ino_t>;
  // A subdirectory that can be entered: which host entry, how reached, and
  // its time words for its "." and "..".
  struct Subdirectory {
    std::uint32_t index = 0;
    bool link = false;
    FileId id{};
    std::uint16_t time = 0;
    std::uint16_t date = 0;
  };
  // One host directory as read: what List gives, the host names that are not
  // their entries' short names, and the subdirectories by name.
  struct Directory {
    std::string path;
    bool via_link = false;        // reached through a symbolic link
    std::vector<FileId> lineage;  // itself and every directory above it
    ShortName name{};             // in the directory above
    Listing listing;
    std::size_t first = 0;  // the listing's first host entry, after label or dots
    // The host names of the entries they belong to, ascending; every other
    // entry's host name is its short name as DOS shows it.
    HostNames kept_names;
    std::vector<std::uint32_t> kept_index;
    std::unordered_map<ShortName, Subdirectory, ShortNameHash> subdirectories;

    std::string HostName(std::size_t index) const;
  };

  FolderVolume(std::string root, FileId root_id, off_t root_size, std::optional<ShortName> label)
      : root_(std::move(root)), root_id_(root_id), root_size_(root_size), label_(label) {}
  bool Inside(const std::string& real_path) const;
  // Opens a path within the folder; -1 where it now leads outside.
  int OpenWithin(const std::string& path, int flags) const;
  // A host entry as DOS sees it, but for its time and date; nothing for what
  // DOS would not list. Looks at many entries go side by side.
  struct HostEntry {
    DirEntry entry;
    bool link = false;
    FileId id{};
    time_t modified = 0;
  };
  std::optional<HostEntry> Look(int dir_fd, const Directory& dir, const char* name) const;
  // The entry with its time and date.
  DirEntry Dated(const HostEntry& found);
  // Adds the entry of a host name looked at to those of dir.
  void Take(Directory& dir, const char* name, const HostEntry& host_entry, bool count_files,
            std::vector<DirEntry>& entries, std::vector<Subdirectory>& subdirectories);
  // Reads the directory at dir.path, its entries after head (the label of
  // the root, the dots of a subdirectory); false when it cannot be opened.
  bool Load(Directory& dir, std::vector<DirEntry> head);
  // The final short names, unique in the directory, once all are read.
  void GiveShortNames(Directory& dir, std::vector<DirEntry>& entries) const;
  // The root as a directory not read yet.
  Directory RootShell() const;
  std::optional<Directory> LoadRoot();
  std::optional<Directory> LoadBelow(const Directory& parent, const Subdirectory& sub);
  // The host name and entry of a valid short name in the root, found without
  // listing it; nothing when the root must be listed to tell.
  struct Named {
    std::string host_name;
    std::optional<DirEntry> entry;  // nothing: no such entry
  };
  std::optional<Named> LookUpInRoot(const ShortName& name);
  std::optional<Named> LookUpByCase(int root_fd, const Directory& root, std::string_view shown);
  Named LookUpByScan(int root_fd, const Directory& root, const ShortName& name,
                     std::string_view shown);
  // The directory dir, read unless it is on the path kept.
  const Directory* Resolve(const VolumePath& dir);

  std::string root_;  // real path
  FileId root_id_;
  off_t root_size_;
  std::optional<ShortName> label_;
  std::vector<Directory> kept_;  // the root, then one directory a level down the last path
  std::optional<std::pair<ShortName, Named>> looked_up_;  // in the root not listed yet
  std::set<FileId> counted_;  // the directories whose files are in files_
  FolderFiles files_;
  std::unique_ptr<char[]> buffer_;  // for the host's directory entries
  std::optional<std::pair<time_t, std::pair<std::uint16_t, std::uint16_t>>> last_time_;
};

// Disk space of a folder as DOS reports it for a freshly formatted diskette
// of the smallest standard format that holds its files, less those files,
// each rounded up to the format's cluster; past the largest, the files'
// bytes with nothing free.
VolumeSpace DisketteSpace(const FolderFiles& files);

// Disk space as DOS reports it, in 512-byte sectors and 16-bit cluster
// counts: the smallest power-of-two cluster that keeps the total within
// 65535 clusters, the counts clamped at 65535 when even the largest does not.
VolumeSpace DosSpace(std::uint64_t total_bytes, std::uint64_t free_bytes);

// The DOS time and date words of a host time, clamped to 1980-2107.
std::pair<std::uint16_t, std::uint16_t> DosTimeDate(time_t when);

}  // namespace pc
