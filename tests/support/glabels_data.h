#pragma once

#include <string>
#include <vector>

namespace vep::test {

// Why the gLabels database in dir cannot serve a test that needs the
// templates named ("BRAND PART"): those no template file defines, read as
// text rather than by the program's parser. Empty when all are there.
std::string MissingTemplates(const std::string& dir, const std::vector<std::string>& names);

}  // namespace vep::test
