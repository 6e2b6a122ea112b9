/*
 * Picks the logo's source; the installed logo is looked for only when the options name none.
 */
#include "app/logo_files.h"

#include <unistd.h>

#include <climits>

namespace vep::app {

namespace {

std::string InstalledLogo() {
  char exe[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  std::string path(exe, static_cast<std::size_t>(n));
  // Keeps the slash: /usr/bin/vep becomes /usr/bin/ before the relative path is added.
  path.erase(path.find_last_of('/') + 1);
  path += "../share/vep/MYLOGO.TXT";
  return ::access(path.c_str(), R_OK) == 0 ? path : "";
}

}  // namespace

pc::LogoFiles LogoFilesFor(const Options& options) {
  return pc::LogoFiles{options.logo, options.logo.empty() ? InstalledLogo() : ""};
}

}  // namespace vep::app
