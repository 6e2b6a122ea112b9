#pragma once

#include <array>
#include <string>

namespace vep::program {

// The block-letter banners of the title panel (26 wide) and of the closing
// screen (31 wide): four banner lines and a caption.
struct Banner {
  std::array<std::string, 4> lines;
  std::string caption;
};

const Banner& TitleBanner();
const Banner& ClosingBanner();

}  // namespace vep::program
