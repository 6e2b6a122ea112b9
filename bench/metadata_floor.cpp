// The floor of a batch over FAT diskette images: reads of each image what a
// label needs (boot sector, FAT, every directory, the notes file
// THISDISK.TXT), counts its files, bytes and free clusters, and prints one
// line an image. No checks beyond what keeps it in the image; bench/compare.sh
// times vep's batch against it.
//
//   metadata_floor IMAGE...
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Put together byte by byte, so p needs no alignment and the host's byte order does not matter:
// 0x40 0x0B gives 0x0B40, or 2880.
unsigned Le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
unsigned Le32(const std::uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

// Survey fills in the geometry and fat before Next or Chain may be used, and closes fd itself.
// Data clusters are numbered from 2 to clusters + 1.
struct Image {
  int fd = -1;
  unsigned bytes_per_sector = 0;
  unsigned cluster_bytes = 0;
  unsigned fat_bits = 12;
  unsigned clusters = 0;
  long data_offset = 0;
  std::vector<std::uint8_t> fat;

  // Two 12-bit entries share three bytes. For c = 4 the pair starts at byte 6 and the low 12 bits
  // count; for c = 5 it starts at byte 7 and the high 12 bits count.
  unsigned Next(unsigned c) const {
    if (fat_bits == 16) return Le16(&fat[c * 2]);
    const unsigned pair = Le16(&fat[c * 3 / 2]);
    return (c & 1) ? pair >> 4 : pair & 0x0FFF;
  }
  bool Read(long offset, void* into, std::size_t n) const {
    return ::pread(fd, into, n, offset) == static_cast<ssize_t>(n);
  }
  // The bytes of a cluster chain, at most limit clusters.
  std::vector<std::uint8_t> Chain(unsigned first, unsigned limit) const {
    std::vector<std::uint8_t> bytes;
    // End marks lie above clusters + 1 and free entries are 0, so the range test ends the chain on
    // both. The limit ends a chain that loops.
    for (unsigned c = first, n = 0; c >= 2 && c <= clusters + 1 && n < limit; c = Next(c), ++n) {
      const std::size_t at = bytes.size();
      // The added bytes are zero, so if the read fails Walk takes this last cluster as the end of
      // the directory.
      bytes.resize(at + cluster_bytes);
      if (!Read(data_offset + static_cast<long>(c - 2) * cluster_bytes, &bytes[at], cluster_bytes))
        break;
    }
    return bytes;
  }
};

struct Totals {
  unsigned files = 0;
  unsigned dirs = 0;
  std::uint64_t bytes = 0;
  std::size_t notes = 0;
};

// Adds one directory and those below it to totals, which the whole recursion shares. The fixed
// root area and a cluster chain both arrive as plain bytes, so one loop serves both.
void Walk(const Image& image, const std::vector<std::uint8_t>& dir, bool root, Totals& totals,
          int depth) {
  for (std::size_t at = 0; at + 32 <= dir.size(); at += 32) {
    const std::uint8_t* e = &dir[at];
    // A first byte of 0 means that no entry from here on was ever used.
    if (e[0] == 0) break;
    // 0xE5 marks a deleted entry; bit 0x08 marks a volume label and is also set in the 0x0F of
    // long-name entries.
    if (e[0] == 0xE5 || (e[11] & 0x08) || e[11] == 0x0F) continue;
    if (e[0] == '.') continue;
    const unsigned cluster = Le16(e + 26);
    if (e[11] & 0x10) {
      ++totals.dirs;
      // The depth bound ends the walk when a damaged directory points back to one above it.
      if (depth < 32) Walk(image, image.Chain(cluster, 4096), false, totals, depth + 1);
      continue;
    }
    ++totals.files;
    totals.bytes += Le32(e + 28);
    if (root && std::memcmp(e, "THISDISKTXT", 11) == 0) {
      // Whole clusters are counted: a 300-byte note on 512-byte clusters gives 512.
      totals.notes = image.Chain(cluster, 16).size();
    }
  }
}

bool Survey(const char* path) {
  Image image;
  image.fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (image.fd < 0) return false;
  std::uint8_t boot[512];
  bool ok = image.Read(0, boot, sizeof boot);
  if (ok) {
    image.bytes_per_sector = Le16(boot + 11);
    const unsigned per_cluster = boot[13];
    const unsigned reserved = Le16(boot + 14);
    const unsigned fats = boot[16];
    const unsigned root_entries = Le16(boot + 17);
    // A 16-bit sector count of 0 means that the count is in the 32-bit field.
    const unsigned sectors = Le16(boot + 19) ? Le16(boot + 19) : Le32(boot + 32);
    const unsigned fat_sectors = Le16(boot + 22);
    const unsigned root_sectors = (root_entries * 32 + image.bytes_per_sector - 1) /
                                  (image.bytes_per_sector ? image.bytes_per_sector : 1);
    // For a 1.44 MB diskette: 1 + 2 * 9 + 14 = 33. That leaves 2880 - 33 = 2847 clusters of one
    // sector, below 4085 and therefore FAT12.
    const unsigned first_data = reserved + fats * fat_sectors + root_sectors;
    image.cluster_bytes = per_cluster * image.bytes_per_sector;
    image.clusters = per_cluster ? (sectors - first_data) / per_cluster : 0;
    image.fat_bits = image.clusters < 4085 ? 12 : 16;
    image.data_offset = static_cast<long>(first_data) * image.bytes_per_sector;
    // The two extra bytes make up for the division rounding down and let Next read a full pair at
    // the last entry.
    image.fat.resize((image.clusters + 2) * image.fat_bits / 8 + 2);
    ok = image.cluster_bytes > 0 && image.Read(static_cast<long>(reserved) * image.bytes_per_sector,
                                               image.fat.data(), image.fat.size());
    std::vector<std::uint8_t> root(root_entries * 32);
    ok = ok && image.Read(static_cast<long>(reserved + fats * fat_sectors) * image.bytes_per_sector,
                          root.data(), root.size());
    if (ok) {
      Totals totals;
      Walk(image, root, true, totals, 0);
      unsigned free = 0;
      // An entry of 0 is a free cluster; the comparison adds 1 for it.
      for (unsigned c = 2; c <= image.clusters + 1; ++c) free += image.Next(c) == 0;
      std::printf("%s: %u files in %u dirs, %llu bytes, %u clusters free, notes %zu\n", path,
                  totals.files, totals.dirs, static_cast<unsigned long long>(totals.bytes), free,
                  totals.notes);
    }
  }
  ::close(image.fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    // An image that fails sets the exit status, but the rest are still read.
    if (!Survey(argv[i])) status = 1;
  }
  return status;
}
