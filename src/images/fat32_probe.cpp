#include "images/fat32_probe.h"

#include <array>

#include "base/little_endian.h"
#include "images/fat_boot.h"

namespace pc {

bool IsFat32Volume(const ImageSource& image) {
  std::array<std::uint8_t, kBootSectorBytes> s{};
  if (!image.ReadAt(0, s.data(), s.size())) return false;
  const std::uint32_t bytes_per_sector = Le16(&s[11]);
  const bool sector_size = bytes_per_sector == 512 || bytes_per_sector == 1024 ||
                           bytes_per_sector == 2048 || bytes_per_sector == 4096;
  // No root entries and no 16-bit FAT size, but a 32-bit one.
  return s[510] == 0x55 && s[511] == 0xAA && sector_size && Le16(&s[17]) == 0 &&
         Le16(&s[22]) == 0 && Le32(&s[36]) != 0 && s[16] != 0;
}

}  // namespace pc
