#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "catalogue/entry.h"

namespace vep::catalogue {

// A catalogue kept in an SQLite database: a table of disks and one of their
// files and directories (the schema is in vep(1)). Every statement is fixed
// text; what a disk holds reaches it only as bound values.
class SqliteCatalogue {
 public:
  // Opens or makes the database at path, in WAL mode with its tables;
  // nothing, with why in error, when it cannot. for_writing false opens an
  // existing database only and makes nothing.
  static std::unique_ptr<SqliteCatalogue> Open(const std::string& path, bool for_writing,
                                               std::string& error);
  ~SqliteCatalogue();
  SqliteCatalogue(const SqliteCatalogue&) = delete;
  SqliteCatalogue& operator=(const SqliteCatalogue&) = delete;

  enum class Stored { kAdded, kReplaced, kUnchanged, kFailed };
  // Stores a disk in one transaction: one stored before under the same path
  // is replaced, or left as it is when its file stamp and image hash are the
  // same.
  Stored Store(const DiskRecord& disk, const EachEntry& entries);
  Stored Store(const DiskCatalogue& whole);

  // One file or directory as stored, for the queries.
  struct Row {
    std::string disk;
    std::string directory;  // "\GAMES", UTF-8
    std::string name;
    std::string long_name;
    std::int64_t size = 0;
    std::string date;
    std::string sha1;  // the file's, or for a disk its image's
  };
  // Every file and directory, by disk path and in the order stored.
  bool AllEntries(const std::function<void(const Row&)>& take);
  // The disks whose images have the same SHA-1 (in `sha1`), grouped by it.
  bool SameImages(const std::function<void(const Row&)>& take);
  // The files whose SHA-1 is found on more than one disk, grouped by it.
  bool SameFiles(const std::function<void(const Row&)>& take);

  // The last error SQLite gave.
  std::string Error() const;

 private:
  explicit SqliteCatalogue(sqlite3* db) : db_(db) {}
  bool Execute(const char* sql);
  bool Query(const char* sql, const std::function<void(sqlite3_stmt*)>& row);
  bool Replace(std::int64_t disk_id, const EachEntry& entries);

  sqlite3* db_;
};

}  // namespace vep::catalogue
