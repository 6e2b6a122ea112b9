#include "images/cut_short.h"

#include <array>
#include <limits>

namespace pc {

std::optional<FatGeometry> CutShortGeometry(const ImageSource& image) {
  std::array<std::uint8_t, kBootSectorBytes> sector{};
  if (!image.ReadAt(0, sector.data(), sector.size())) return std::nullopt;
  if (sector[510] != 0x55 || sector[511] != 0xAA) return std::nullopt;
  auto geometry = ParseBootSector(sector, std::numeric_limits<std::uint64_t>::max());
  if (!geometry || image.Size() < geometry->DataOffset()) return std::nullopt;
  return geometry;
}

std::unique_ptr<ImageSource> AsLongAsItsVolume(std::unique_ptr<ImageSource> image) {
  if (!image || FindGeometry(*image)) return image;
  const auto geometry = CutShortGeometry(*image);
  if (!geometry) return image;
  const std::uint64_t size = std::uint64_t{geometry->total_sectors} * geometry->bytes_per_sector;
  return std::make_unique<CutShortSource>(std::move(image), size);
}

}  // namespace pc
