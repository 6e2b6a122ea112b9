/*
 * Builds the --version text; VEP_VERSION must be a macro for a string literal, since it is joined
 * to its neighbours at compile time.
 */
#include "common/version.h"

namespace vep::common {

std::string VersionText(const std::string& program) {
  return program +
         " " VEP_VERSION
         "\n"
         "Copyright (C) 2026 the vep authors.\n"
         "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace vep::common
