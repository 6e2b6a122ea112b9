/*
 * Wraps a raw sector dump in APRIDISK framing: a 128-byte file header, then each 512-byte sector
 * behind its own 16-byte record header, collected in memory and written once.
 */
#include "support/apridisk_writer.h"

#include <cstdint>

#include "support/temp_dir.h"

namespace vep::test {

namespace {

constexpr std::size_t kSectorBytes = 512;

// Low byte first: a value of 16 in 2 bytes comes out as 10 00.
void Put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

void WriteApridisk(const std::string& raw, int heads, int sectors_per_track,
                   const std::string& out) {
  const std::string bytes = FileBytes(raw);
  std::string image = "ACT Apricot disk image\x1a\x04";
  image.resize(128, '\0');
  const std::size_t track_sectors = static_cast<std::size_t>(heads * sectors_per_track);
  for (std::size_t at = 0; at + kSectorBytes <= bytes.size(); at += kSectorBytes) {
    const std::size_t n = at / kSectorBytes;
    Put(image, 0xE31D0001, 4);  // a sector
    Put(image, 0x9E90, 2);      // not compressed
    Put(image, 16, 2);          // header bytes
    Put(image, kSectorBytes, 4);
    // With 2 heads and 9 sectors a track, n = 20 gives head 0, sector 3 and cylinder 1.
    Put(image, static_cast<std::uint32_t>(n / sectors_per_track % heads), 1);
    Put(image, static_cast<std::uint32_t>(n % sectors_per_track + 1), 1);
    Put(image, static_cast<std::uint32_t>(n / track_sectors), 2);
    image.append(bytes, at, kSectorBytes);
  }
  WriteFile(out, image);
}

}  // namespace vep::test
