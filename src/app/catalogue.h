#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/dos.h"
#include "run/survey_result.h"

namespace vep::app {

// Text of the PC character set (code page 437) in UTF-8.
std::string Utf8FromCp437(std::string_view cp437);

// The volume label of drive 'A' or 'B', blanks at its end cut; empty when the
// disk has none.
std::string DiskVolume(pc::Dos& dos, char drive);

// The files found, in walk order, put in the order of the program's file
// list: sorted as its entries sort (name, size, date), or left as they are.
std::vector<SurveyedFile> ListedOrder(std::vector<SurveyedFile> files, bool sorted);

// A catalogue of disks in csv: the header line, then one line per file of a
// disk (one line with empty file fields for a disk without files). UTF-8,
// names converted from code page 437; text fields as CsvField writes them.
std::string CsvHeader();
std::string CsvRows(const std::string& disk, const std::string& volume,
                    const std::vector<SurveyedFile>& files, const SurveyResult& result);

// The same as one JSON object, ending with a line end; a disk path that is
// no UTF-8 has its exact bytes in "path_bytes" as well.
std::string JsonDisk(const std::string& disk, const std::string& volume,
                     const std::vector<SurveyedFile>& files, const SurveyResult& result);

}  // namespace vep::app
