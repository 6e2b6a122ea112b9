#pragma once

#include <memory>
#include <string>

#include "app/catalogue_writer.h"

namespace vep::app {

// The catalogue written into an SQLite database, one transaction a disk; a
// second run over the same disks updates it.
std::unique_ptr<CatalogueWriter> OpenSqliteWriter(const std::string& path, std::string& error);

}  // namespace vep::app
