#include "common/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace vep::common {

int FinishStandardOutput(const char* program, int status) {
  errno = 0;
  std::cout.flush();
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout;
  if (!failed) return status;
  const int error = errno;
  std::cerr << program << ": write error";
  if (error != 0) std::cerr << ": " << std::strerror(error);
  std::cerr << "\n";
  return status != 0 ? status : 1;
}

}  // namespace vep::common
