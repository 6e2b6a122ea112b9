#include "support/looped_ldbs.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "support/fixture_image.h"
#include "support/temp_dir.h"

namespace vep::test {

namespace {

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
  return value;
}

}  // namespace

void BuildLoopedLdbs(const std::string& raw, const std::string& path) {
  RunTool("dsktrans -otype ldbs " + Quote(raw) + " " + Quote(path) + " >/dev/null 2>&1");
  std::string bytes = FileBytes(path);
  // The header's word at 8 is the last used block; a block's word at 16 is
  // the one used before it.
  const std::uint32_t last = Le32(bytes, 8);
  if (bytes.compare(last, 4, "LDB\x01") != 0) throw std::runtime_error("no block at " + path);
  bytes.replace(last + 16, 4, bytes, 8, 4);
  WriteFile(path, bytes);
}

}  // namespace vep::test
