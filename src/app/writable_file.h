#pragma once

#include <string>

namespace vep::app {

// Why the file at path can neither be written where it is nor made anew,
// named as what (the printer file, the catalogue) in the reason: "the
// catalogue 'all.csv' cannot be written: permission denied"; empty when it
// can. Checked at start, so that nothing runs for a file that cannot take it.
std::string UnwritableFile(const std::string& what, const std::string& path);

}  // namespace vep::app
