/*
 * Finds a logo file, in a fixed order of places, and splits it into the numbered lines that
 * LogoBlock prints. Each source ends in LoadLogoFrom, which uses the built-in logo when it is
 * handed no bytes.
 */
#include "label/logo.h"

#include <cstddef>

#include "base/host_file.h"
#include "disk/dos_services.h"

namespace vep::label {

// Generated at build time from samples/MYLOGO.TXT.
extern const unsigned char kBuiltInLogoBytes[];
extern const std::size_t kBuiltInLogoSize;

void ReadLogoLines(text::TextFile& file, LogoLines& lines) {
  for (int i = 1; i <= kLogoLines; ++i) {
    // Missing fields overwrite too, so no line of an earlier logo remains.
    lines[static_cast<std::size_t>(i)] = text::ReadTextField(file).value_or("");
  }
}

std::string_view BuiltInLogo() {
  return {reinterpret_cast<const char*>(kBuiltInLogoBytes), kBuiltInLogoSize};
}

void LoadLogoFrom(Run& run, std::optional<std::string_view> file_bytes) {
  // Only an absent value selects the built-in logo; an empty file gives empty lines.
  text::TextFile file(file_bytes.value_or(BuiltInLogo()));
  ReadLogoLines(file, run.logo);
}

void LoadLogo(Run& run) {
  const pc::LogoFiles& files = run.pc.logo_files();
  // Once a file is chosen, MYLOGO.TXT is not tried.
  if (!files.chosen.empty()) {
    LoadLogoFrom(run, pc::ReadHostFile(files.chosen, pc::Dos::kMaxFileBytes));
    return;
  }
  if (!disk::FileExists(run, "MYLOGO.TXT")) {
    std::optional<std::string> installed;
    if (!files.installed.empty()) {
      installed = pc::ReadHostFile(files.installed, pc::Dos::kMaxFileBytes);
    }
    LoadLogoFrom(run, installed);
    return;
  }
  // A logo file that cannot be read leaves the lines empty, as DOS would.
  if (std::optional<std::string> bytes = run.pc.dos().ReadFile("MYLOGO.TXT")) {
    LoadLogoFrom(run, *bytes);
  }
}

}  // namespace vep::label
