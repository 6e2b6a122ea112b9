#pragma once

#include "app/options.h"

namespace vep::app {

// vep --find=PATTERN --catalog=FILE.sqlite: one line a file or directory
// whose short or long name matches, "DISK: \DIR\NAME.EXT  size  date"; vep
// --duplicates --catalog=FILE.sqlite: the disks of the same image, then the
// files found on more than one disk, by SHA-1. Both read an SQLite catalogue
// only. The exit status: 0, 1 when --find found nothing, 2 when the
// catalogue cannot be read.
int QueryCatalogue(const Options& options);

}  // namespace vep::app
