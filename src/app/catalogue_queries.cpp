/*
 * Answers a search or a request for duplicates from an SQLite catalogue, with results on standard
 * output, errors on standard error and the exit status as return value. The format, the file and
 * the database are checked in that order, so the message names the first thing that stands in the
 * way. Rows are printed as the database delivers them, so some results may already be out when a
 * read fails and the status becomes 2.
 */
#include "app/catalogue_queries.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "app/disk_messages.h"
#include "catalogue/name_pattern.h"
#include "catalogue/sqlite_catalogue.h"
#include "common/standard_output.h"
#include "images/file_source.h"

namespace vep::app {

namespace {

using Row = catalogue::SqliteCatalogue::Row;

// Why the file at path cannot be opened for reading; empty when it can.
std::string WhyUnopened(const std::string& path) {
  // Opened only to learn the reason for a failure, and closed again at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return pc::CannotOpen(errno);
  ::close(fd);
  return "";
}

std::string WherePath(const Row& row) {
  // The root already ends with a backslash: "\" gives "\A.TXT", while "\GAMES" gives
  // "\GAMES\A.TXT".
  const std::string inside = row.directory == "\\" ? row.directory : row.directory + "\\";
  return DiskName(row.disk) + ": " + inside + row.name;
}

int Find(catalogue::SqliteCatalogue& db, const std::string& pattern) {
  const catalogue::NamePattern wanted(pattern);
  bool found = false;
  const bool read = db.AllEntries([&](const Row& row) {
    if (!wanted.Matches(row.name, row.long_name)) return;
    found = true;
    common::Write(stdout,
                  WherePath(row) + "  " + std::to_string(row.size) + "  " + row.date + "\n");
  });
  // A failed read outweighs matches already printed: the list may be incomplete, so the status is
  // 2 even then.
  if (!read) {
    common::Write(stderr, "vep: the catalogue cannot be read: " + db.Error() + "\n");
    return 2;
  }
  return found ? 0 : 1;
}

int Duplicates(catalogue::SqliteCatalogue& db) {
  std::string last;
  // Prints a heading when the SHA-1 differs from the row before, so rows of one group must come
  // one after the other. Hashes X, X, Y give headings before the first and third rows.
  auto group = [&](const char* what, const Row& row) {
    if (row.sha1 == last) return;
    last = row.sha1;
    common::Write(stdout, std::string(what) + " (SHA-1 " + row.sha1 + "):\n");
  };
  const bool images = db.SameImages([&](const Row& row) {
    group("same image", row);
    common::Write(stdout, "  " + DiskName(row.disk) + "\n");
  });
  // Without this, a first file group with the same SHA-1 as the last image group would get no
  // heading.
  last.clear();
  // The files are not queried once the images have failed, so db.Error() still tells of the first
  // failure.
  const bool files = images && db.SameFiles([&](const Row& row) {
    group("same file", row);
    common::Write(stdout, "  " + WherePath(row) + "\n");
  });
  if (!files) {
    common::Write(stderr, "vep: the catalogue cannot be read: " + db.Error() + "\n");
    return 2;
  }
  return 0;
}

}  // namespace

int QueryCatalogue(const Options& options) {
  // An empty pattern stands for --duplicates, here and in the choice at the end.
  const char* option = options.find.empty() ? "--duplicates" : "--find";
  if (options.catalog_format != CatalogueFormat::kSqlite || options.catalog == "-") {
    common::Write(stderr, std::string("vep: ") + option +
                              " reads an SQLite catalogue (--catalog=FILE.sqlite or FILE.db), "
                              "not " +
                              DiskName(options.catalog) + "\n");
    return 2;
  }
  // A file that cannot be opened says why, not that it is no catalogue.
  if (const std::string why = WhyUnopened(options.catalog); !why.empty()) {
    common::Write(stderr, "vep: " + DiskName(options.catalog) + ": " + why + "\n");
    return 2;
  }
  std::string error;
  auto db = catalogue::SqliteCatalogue::Open(options.catalog, false, error);
  if (!db) {
    common::Write(stderr, "vep: " + DiskName(options.catalog) +
                              " is not an SQLite catalogue vep wrote: " + error + "\n");
    return 2;
  }
  return options.find.empty() ? Duplicates(*db) : Find(*db, options.find);
}

}  // namespace vep::app
