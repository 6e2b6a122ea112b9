#include "support/spoilt_image.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "base/little_endian.h"
#include "images/fat_boot.h"
#include "media/short_name.h"
#include "support/temp_dir.h"

namespace vep::test {

namespace {

// A name as a directory entry stores it.
std::string StoredName(const std::string& name) {
  const auto stored = pc::ToShortName(name);
  if (!stored) throw std::runtime_error("no DOS name: " + name);
  return std::string(stored->begin(), stored->end());
}

class Spoiler {
 public:
  explicit Spoiler(std::string bytes) : bytes_(std::move(bytes)) {
    std::array<std::uint8_t, pc::kBootSectorBytes> boot{};
    std::copy_n(bytes_.begin(), boot.size(), boot.begin());
    const auto geometry = pc::ParseBootSector(boot, bytes_.size());
    if (!geometry) throw std::runtime_error("not a FAT image");
    geometry_ = *geometry;
  }

  void Apply(const Spoil& spoil) {
    const std::size_t entry = Entry(spoil.path);
    // Offset 26 of a directory entry holds its first cluster.
    const std::uint32_t value =
        spoil.value_of.empty() ? spoil.value : Word(Entry(spoil.value_of) + 26);
    switch (spoil.field) {
      case Spoil::Field::kFirstCluster:
        SetWord(entry + 26, value);
        break;
      case Spoil::Field::kSize:
        // The size goes in low half first: 0x00012345 is written as 0x2345 at 28 and 0x0001 at 30.
        SetWord(entry + 28, value & 0xFFFF);
        SetWord(entry + 30, value >> 16);
        break;
      case Spoil::Field::kNextOfLast:
        SetNext(Last(Word(entry + 26)), value);
        break;
    }
  }

  const std::string& bytes() const { return bytes_; }

  // The offset of the first cluster of the entry a path names.
  std::uint64_t FirstClusterAt(const std::string& path) const {
    return geometry_.DataOffset() +
           std::uint64_t{Word(Entry(path) + 26) - 2} * geometry_.ClusterBytes();
  }

 private:
  std::uint32_t Word(std::size_t at) const {
    // Le16 gets a bare pointer, so the range has to be checked here.
    if (at + 2 > bytes_.size()) throw std::out_of_range("a word past the image");
    return pc::Le16(reinterpret_cast<const std::uint8_t*>(bytes_.data() + at));
  }
  void SetWord(std::size_t at, std::uint32_t value) {
    bytes_.at(at) = static_cast<char>(value & 0xFF);
    bytes_.at(at + 1) = static_cast<char>(value >> 8 & 0xFF);
  }

  std::size_t FatAt(std::uint32_t cluster) const {
    // A FAT12 entry takes a byte and a half: the entries of clusters 4 and 5 start in bytes 6 and
    // 7 and share byte 7.
    return geometry_.FatOffset() + (geometry_.fat_bits == 12 ? cluster * 3 / 2 : cluster * 2);
  }
  std::uint32_t Next(std::uint32_t cluster) const {
    const std::uint32_t word = Word(FatAt(cluster));
    if (geometry_.fat_bits == 16) return word;
    return (cluster & 1) ? word >> 4 : word & 0x0FFF;
  }
  void SetNext(std::uint32_t cluster, std::uint32_t value) {
    const std::uint32_t word = Word(FatAt(cluster));
    if (geometry_.fat_bits == 16) {
      SetWord(FatAt(cluster), value);
    } else {
      // Keeps the four bits that belong to the neighbouring cluster. For cluster 5, a word of
      // 0xABC3 and a value of 0x123 give 0x1233. In FAT12 the value must fit 12 bits, or the write
      // for an even cluster spills into its neighbour.
      SetWord(FatAt(cluster),
              (cluster & 1) ? (word & 0x000F) | value << 4 : (word & 0xF000) | value);
    }
  }
  // The last cluster of a chain as mtools made it: the one before its end mark.
  std::uint32_t Last(std::uint32_t cluster) const {
    // The step limit ends the walk on a chain that loops, which an earlier spoil may have made.
    for (std::uint32_t steps = 0; steps < geometry_.cluster_count; ++steps) {
      const std::uint32_t next = Next(cluster);
      if (next < 2 || next > geometry_.MaxCluster()) break;
      cluster = next;
    }
    return cluster;
  }

  // The offset of the entry a path names, each directory read in its first
  // cluster only, which is all a fixture's small directories need.
  std::size_t Entry(const std::string& path) const {
    std::size_t begin = geometry_.RootOffset();
    std::size_t length = geometry_.RootBytes();
    for (std::size_t from = 0;;) {
      const std::size_t slash = std::min(path.find('/', from), path.size());
      const std::size_t entry =
          Find(begin, length, StoredName(path.substr(from, slash - from)), path);
      if (slash == path.size()) return entry;
      // The data area begins with cluster 2, so a directory at cluster 5 lies three clusters in.
      begin = geometry_.DataOffset() + std::size_t{Word(entry + 26) - 2} * geometry_.ClusterBytes();
      length = geometry_.ClusterBytes();
      from = slash + 1;
    }
  }
  std::size_t Find(std::size_t begin, std::size_t length, const std::string& stored,
                   const std::string& path) const {
    for (std::size_t at = begin; at + 32 <= begin + length; at += 32) {
      if (bytes_.compare(at, 11, stored) == 0) return at;
    }
    throw std::runtime_error("no entry " + path);
  }

  std::string bytes_;
  pc::FatGeometry geometry_;
};

}  // namespace

std::string BuildSpoiltImage(const FixtureImage& image, const std::vector<Spoil>& spoils,
                             const std::string& dir, const std::string& name) {
  const std::string path = BuildImage(image, dir, name);
  Spoiler spoiler(FileBytes(path));
  for (const Spoil& spoil : spoils) spoiler.Apply(spoil);
  WriteFile(path, spoiler.bytes());
  return path;
}

namespace {

// Where each record of an IMD file starts. The comment ends at 1Ah; each
// track is its header (mode, cylinder, head, sectors, size code), its maps,
// then a record per sector: its type (0 no data, odd the data, even one byte
// that fills it) and what that says.
void MarkImdSector(std::string& imd, std::uint32_t sector, SectorFault fault) {
  std::size_t at = imd.find('\x1A');
  if (at == std::string::npos) throw std::runtime_error("not an IMD file");
  ++at;
  std::uint32_t record = 0;
  while (at + 5 <= imd.size()) {
    const auto head = static_cast<std::uint8_t>(imd[at + 2]);
    const auto sectors = static_cast<std::uint8_t>(imd[at + 3]);
    const auto size_code = static_cast<std::uint8_t>(imd[at + 4]);
    if (size_code > 6) throw std::runtime_error("an IMD track of sectors of several sizes");
    const std::size_t sector_bytes = std::size_t{128} << size_code;
    at += 5 + sectors * (1 + ((head & 0x80) != 0) + ((head & 0x40) != 0));
    for (std::uint8_t s = 0; s < sectors; ++s, ++record) {
      const auto type = static_cast<std::uint8_t>(imd.at(at));
      const std::size_t data = type == 0 ? 0 : type % 2 == 1 ? sector_bytes : 1;
      if (record == sector) {
        if (type == 0 || type > 4) throw std::runtime_error("the IMD sector is bad already");
        if (fault == SectorFault::kNoData) {
          imd.replace(at, 1 + data, 1, '\0');
        } else {
          imd[at] = static_cast<char>(type + 4);  // the same data, read with an error
        }
        return;
      }
      at += 1 + data;
    }
  }
  throw std::runtime_error("no such IMD sector");
}

// The same of a Teledisk file without advanced compression: a 12-byte
// header, a comment when its stepping byte says so, then each track's
// 4-byte header (sectors, cylinder, head, check; 255 sectors end the file)
// and each sector's 6-byte header (cylinder, head, number, size code,
// flags, check) with, unless its flags say none (10h, 20h), the data's
// length in 2 bytes and the data.
void MarkTelediskSector(std::string& td0, std::uint32_t sector, SectorFault fault) {
  if (td0.compare(0, 2, "TD") != 0) throw std::runtime_error("not a plain Teledisk file");
  std::size_t at = 12;
  if (static_cast<std::uint8_t>(td0.at(7)) & 0x80) {
    at += 10 + pc::Le16(reinterpret_cast<const std::uint8_t*>(td0.data() + 14));
  }
  std::uint32_t record = 0;
  while (at + 4 <= td0.size() && static_cast<std::uint8_t>(td0[at]) != 0xFF) {
    const auto sectors = static_cast<std::uint8_t>(td0[at]);
    at += 4;
    for (std::uint8_t s = 0; s < sectors; ++s, ++record) {
      const std::size_t flags = at + 4;
      const bool has_data = (static_cast<std::uint8_t>(td0.at(flags)) & 0x30) == 0;
      const std::size_t data =
          has_data ? 2 + pc::Le16(reinterpret_cast<const std::uint8_t*>(td0.data() + at + 6)) : 0;
      if (record == sector) {
        if (!has_data) throw std::runtime_error("the Teledisk sector holds no data already");
        if (fault == SectorFault::kNoData) {
          td0[flags] = static_cast<char>(td0[flags] | 0x20);
          td0.erase(at + 6, data);
        } else {
          td0[flags] = static_cast<char>(td0[flags] | 0x02);  // read with a CRC error
        }
        return;
      }
      at += 6 + data;
    }
  }
  throw std::runtime_error("no such Teledisk sector");
}

}  // namespace

std::uint32_t FirstSectorOf(const std::string& image, const std::string& path) {
  return static_cast<std::uint32_t>(Spoiler(FileBytes(image)).FirstClusterAt(path) / 512);
}

std::string BuildImageWithBadSector(const std::string& raw, SectorFormat format,
                                    std::uint32_t sector, SectorFault fault, const std::string& dir,
                                    const std::string& name) {
  const std::string path = dir + "/" + name;
  const bool imd = format == SectorFormat::kImd;
  RunTool("dsktrans -otype " + std::string(imd ? "imd " : "tele ") + Quote(raw) + " " +
          Quote(path) + " >/dev/null 2>&1");
  std::string bytes = FileBytes(path);
  if (imd) {
    MarkImdSector(bytes, sector, fault);
  } else {
    MarkTelediskSector(bytes, sector, fault);
  }
  WriteFile(path, bytes);
  return path;
}

}  // namespace vep::test
