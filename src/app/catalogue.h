#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/disk_catalogue.h"
#include "catalogue/entry.h"
#include "run/survey_result.h"

namespace vep::app {

// Text of the PC character set (code page 437) in UTF-8.
std::string Utf8FromCp437(std::string_view cp437);

// The files and directories a survey found, as the entries the label shows.
catalogue::ShownEntries ShownBySurvey(const std::vector<SurveyedFile>& found);

// Takes each piece of a catalogue's text as it is made, so that a disk of
// many files is never held as text whole.
using Put = std::function<void(const std::string&)>;

// A catalogue of disks in csv: the header line, then one line per file or
// directory of a disk, the disk's fields on each (one line with empty entry
// fields for a disk without any). UTF-8, names converted from code page 437;
// text fields as CsvField writes them.
std::string CsvHeader();
void CsvRows(const catalogue::DiskRecord& disk, const catalogue::EachEntry& entries,
             const Put& put);

// The same as one JSON object, ending with a line end; on one line, or with
// each entry on a line of its own; a disk path that is no UTF-8 has its exact
// bytes in "path_bytes" as well.
void JsonDisk(const catalogue::DiskRecord& disk, const catalogue::EachEntry& entries, bool one_line,
              const Put& put);

}  // namespace vep::app
