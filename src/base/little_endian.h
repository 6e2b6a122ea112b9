#pragma once

#include <cstdint>

namespace pc {

// The little-endian words of DOS structures.
inline std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t Le32(const std::uint8_t* p) {
  return Le16(p) | (std::uint32_t{Le16(p + 2)} << 16);
}

}  // namespace pc
