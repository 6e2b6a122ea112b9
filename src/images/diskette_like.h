#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

// Whether a file is named or sized as a diskette image is: by its extension
// (.img, .ima, .vfd, .flp, .dsk, .imd, .td0, ..., in either case) or by the
// size of a standard PC diskette (160 KB to 2.88 MB, DMF included). Such a
// file is taken for a diskette meant to be read, whether it can be or not.
bool LikeDiskette(std::string_view name, std::optional<std::uint64_t> size);

}  // namespace pc
