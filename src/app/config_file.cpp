/*
 * Feeds a configuration file through inih and turns the first bad line into one message.
 * ReadConfigFile opens the file; TakeLine hands each pair to the caller's function, and a Reading
 * carries that function and the first error from call to call.
 */
#include "app/config_file.h"

#include <ini.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/error_text.h"
#include "base/quote.h"

namespace vep::app {

namespace {

struct Reading {
  const ConfigLine& take;
  std::string error;  // the first bad line's; inih tells its number
};

int TakeLine(void* user, const char* section, const char* key, const char* value) {
  auto& reading = *static_cast<Reading*>(user);
  // inih may go on after a refused line; skipping the rest keeps the first error's text in step
  // with the first line number.
  if (!reading.error.empty()) return 1;
  if (*section != '\0') {
    reading.error = "sections are not read: " + pc::Quote("[" + std::string(section) + "]");
  } else if (value == nullptr) {
    reading.error = "no value for " + pc::Quote(key);
  } else {
    reading.error = reading.take(key, value);
  }
  return reading.error.empty() ? 1 : 0;
}

}  // namespace

std::string ReadConfigFile(const std::string& path, bool must_exist, const ConfigLine& take) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "re"), std::fclose);
  if (!file) {
    if (errno == ENOENT && !must_exist) return "";
    return pc::QuoteName(path) + ": " + pc::ErrorText(errno);
  }
  Reading reading{take, ""};
  const int line = ini_parse_file(file.get(), TakeLine, &reading);
  if (line == 0) return "";
  // An empty error means that inih refused the line itself, without TakeLine.
  const std::string what = reading.error.empty() ? "not a line of key = value" : reading.error;
  return pc::QuoteName(path) + ":" + std::to_string(line) + ": " + what;
}

}  // namespace vep::app
