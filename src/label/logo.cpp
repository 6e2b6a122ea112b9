#include "label/logo.h"

#include <cstddef>

namespace vep::label {

// Generated at build time from samples/MYLOGO.TXT.
extern const unsigned char kBuiltInLogoBytes[];
extern const std::size_t kBuiltInLogoSize;

void ReadLogoLines(TextFile& file, LogoLines& lines) {
  for (int i = 1; i <= kLogoLines; ++i) {
    lines[static_cast<std::size_t>(i)] = ReadTextField(file).value_or("");
  }
}

std::string_view BuiltInLogo() {
  return {reinterpret_cast<const char*>(kBuiltInLogoBytes), kBuiltInLogoSize};
}

void LoadLogoFrom(Run& run, std::optional<std::string_view> file_bytes) {
  TextFile file(file_bytes.value_or(BuiltInLogo()));
  ReadLogoLines(file, run.logo);
}

}  // namespace vep::label
