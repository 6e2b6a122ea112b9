#include "program/banner.h"

namespace vep::program {

namespace {

// Draws with '#' for a full block, '^' for an upper half and '_' for a lower
// half, so the letters can be read here.
std::string Blocks(std::string art) {
  for (char& c : art) {
    if (c == '#') c = '\xDB';
    if (c == '^') c = '\xDF';
    if (c == '_') c = '\xDC';
  }
  return art;
}

Banner Make(const std::array<const char*, 4>& art, const char* caption) {
  Banner b;
  for (std::size_t i = 0; i < art.size(); ++i) b.lines[i] = Blocks(art[i]);
  b.caption = caption;
  return b;
}

}  // namespace

const Banner& TitleBanner() {
  static const Banner banner = Make(
      {
          "   #   #  #^^^^  #^^^_    ",
          "   #   #  #___   #___^    ",
          "   ^_ _^  #      #        ",
          "     ^    ^^^^^  ^        ",
      },
      " Labels for 3.5 in. disks ");
  return banner;
}

const Banner& ClosingBanner() {
  static const Banner banner = Make(
      {
          "    #   #   #^^^^   #^^^_      ",
          "    #   #   #___    #___^      ",
          "    ^_ _^   #       #          ",
          "      ^     ^^^^^   ^          ",
      },
      "  Every disk gets its label.   ");
  return banner;
}

}  // namespace vep::program
