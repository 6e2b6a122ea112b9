#include "common/standard_output.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace vep::common {

namespace {

// Why a write to standard output first failed: a large write fails as it is
// made, and the flush at the end no longer knows why.
std::atomic<int> first_output_error{0};

}  // namespace

void Write(std::FILE* stream, std::string_view text) {
  if (text.empty() || std::fwrite(text.data(), 1, text.size(), stream) == text.size()) return;
  int none = 0;
  if (stream == stdout) first_output_error.compare_exchange_strong(none, errno);
}

int FinishStandardOutput(const char* program, int status) {
  errno = 0;
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (!failed) return status;
  const int error = errno != 0 ? errno : first_output_error.load();
  std::string message = std::string(program) + ": write error";
  if (error != 0) message += std::string(": ") + std::strerror(error);
  Write(stderr, message + "\n");
  return status != 0 ? status : 1;
}

}  // namespace vep::common
