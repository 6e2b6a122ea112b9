#pragma once

#include <functional>
#include <string>

#include "run/run.h"

namespace vep::disk {

// Gives each ordinary file matching pattern to each, at most count of them,
// in directory order, with all DOS tells of it, until each returns false; the
// same DOS calls as ListFiles. Each file goes as it is found, so a large
// directory is never held twice; each may make DOS calls of its own.
void FindFiles(Run& run, const std::string& pattern, int count,
               const std::function<bool(SurveyedFile&&)>& each);

}  // namespace vep::disk
