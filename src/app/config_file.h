#pragma once

#include <functional>
#include <string>

namespace vep::app {

// Takes one "key = value" line of a configuration file; the error message, or
// empty when the line is good.
using ConfigLine = std::function<std::string(const std::string& key, const std::string& value)>;

// Reads the configuration file at path ("key = value" lines, "#" comments),
// each line through take. The first bad line's error, as "FILE:LINE: what";
// empty when every line is good. A missing file is an error only when
// must_exist.
std::string ReadConfigFile(const std::string& path, bool must_exist, const ConfigLine& take);

}  // namespace vep::app
