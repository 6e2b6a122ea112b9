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
    const std::uint32_t value =
        spoil.value_of.empty() ? spoil.value : Word(Entry(spoil.value_of) + 26);
    switch (spoil.field) {
      case Spoil::Field::kFirstCluster:
        SetWord(entry + 26, value);
        break;
      case Spoil::Field::kSize:
        SetWord(entry + 28, value & 0xFFFF);
        SetWord(entry + 30, value >> 16);
        break;
      case Spoil::Field::kNextOfLast:
        SetNext(Last(Word(entry + 26)), value);
        break;
    }
  }

  const std::string& bytes() const { return bytes_; }

 private:
  std::uint32_t Word(std::size_t at) const {
    if (at + 2 > bytes_.size()) throw std::out_of_range("a word past the image");
    return pc::Le16(reinterpret_cast<const std::uint8_t*>(bytes_.data() + at));
  }
  void SetWord(std::size_t at, std::uint32_t value) {
    bytes_.at(at) = static_cast<char>(value & 0xFF);
    bytes_.at(at + 1) = static_cast<char>(value >> 8 & 0xFF);
  }

  std::size_t FatAt(std::uint32_t cluster) const {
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
      SetWord(FatAt(cluster),
              (cluster & 1) ? (word & 0x000F) | value << 4 : (word & 0xF000) | value);
    }
  }
  // The last cluster of a chain as mtools made it: the one before its end mark.
  std::uint32_t Last(std::uint32_t cluster) const {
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

}  // namespace vep::test
