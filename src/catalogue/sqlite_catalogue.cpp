/*
 * Stores each disk with its entries in one transaction and reads them back row by row through a
 * callback. Open makes the connection and checks its tables. Store looks the disk up by path,
 * stops early when stamp and hash agree, and otherwise writes the disk's row and gives its id to
 * Replace, which inserts the entries. The read queries share Query, which steps a prepared
 * statement and hands each row on. All use one connection, so a message has to be fetched through
 * Error before later calls replace it.
 */
#include "catalogue/sqlite_catalogue.h"

#include "base/cp437.h"
#include "catalogue/entry_text.h"

namespace vep::catalogue {

namespace {

// On a database that has these tables this changes nothing, so a column added here does not reach
// an older table. The UNIQUE path lets Store take the path as a disk's identity. The stamp columns
// allow NULL for a disk stored without a stamp.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS disks (
  id INTEGER PRIMARY KEY,
  path TEXT NOT NULL UNIQUE,
  status TEXT NOT NULL,
  volume TEXT NOT NULL,
  serial TEXT NOT NULL,
  format TEXT NOT NULL,
  cluster_size INTEGER NOT NULL,
  total_bytes INTEGER NOT NULL,
  bytes_free INTEGER NOT NULL,
  file_count INTEGER NOT NULL,
  directory_count INTEGER NOT NULL,
  image_size INTEGER NOT NULL,
  image_crc32 TEXT NOT NULL,
  image_md5 TEXT NOT NULL,
  image_sha1 TEXT NOT NULL,
  stamp_size INTEGER,
  stamp_mtime_ns INTEGER,
  stamp_inode INTEGER);
CREATE TABLE IF NOT EXISTS files (
  id INTEGER PRIMARY KEY,
  disk_id INTEGER NOT NULL REFERENCES disks(id),
  directory TEXT NOT NULL,
  name TEXT NOT NULL,
  long_name TEXT NOT NULL,
  type TEXT NOT NULL,
  size INTEGER NOT NULL,
  date TEXT NOT NULL,
  time TEXT NOT NULL,
  date_valid INTEGER NOT NULL,
  attributes TEXT NOT NULL,
  on_label INTEGER NOT NULL,
  status TEXT NOT NULL,
  crc32 TEXT NOT NULL,
  sha1 TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS disks_image_sha1 ON disks(image_sha1);
CREATE INDEX IF NOT EXISTS files_disk ON files(disk_id);
CREATE INDEX IF NOT EXISTS files_name ON files(name COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS files_long_name ON files(long_name COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS files_sha1 ON files(sha1);
CREATE INDEX IF NOT EXISTS files_path ON files(directory, name);
)";

// A prepared statement, finalised when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    // A failed prepare leaves null, which callers test through operator bool; finalising null does
    // nothing.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  Statement& Text(int at, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once. Callers pass temporaries, such as
    // Utf8(e.name), that are gone before Run steps the statement.
    sqlite3_bind_text(stmt_, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Int(int at, std::int64_t value) {
    sqlite3_bind_int64(stmt_, at, value);
    return *this;
  }
  Statement& Null(int at) {
    sqlite3_bind_null(stmt_, at);
    return *this;
  }
  // Runs a statement that gives no rows, ready to run again.
  bool Run() {
    // The result is kept before the reset readies the statement for its next run. With the
    // bindings cleared, a parameter left unbound next time is NULL, not the previous row's value.
    const int result = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return result == SQLITE_DONE;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

std::string Column(sqlite3_stmt* stmt, int at) {
  // SQLite gives a null pointer for NULL, returned here as "". The text is copied because SQLite's
  // own lasts only until the next step or the finalise.
  const unsigned char* text = sqlite3_column_text(stmt, at);
  return text ? reinterpret_cast<const char*>(text) : "";
}

std::string Utf8(const std::string& cp437) {
  std::string text;
  pc::AppendCp437AsUtf8(text, cp437);
  return text;
}

// Binds the disk's fields from ?2 (?1 is the path or the id).
void BindDisk(Statement& s, const DiskRecord& d) {
  s.Text(2, d.status)
      .Text(3, d.volume)
      .Text(4, d.serial)
      .Text(5, d.format)
      .Int(6, d.cluster_bytes)
      .Int(7, static_cast<std::int64_t>(d.total_bytes))
      .Int(8, static_cast<std::int64_t>(d.free_bytes))
      .Int(9, d.file_count)
      .Int(10, d.directory_count)
      .Int(11, static_cast<std::int64_t>(d.image_bytes))
      .Text(12, d.crc32)
      .Text(13, d.md5)
      .Text(14, d.sha1);
  // The three stamp columns are set or made NULL together, so SameStamp tests just one of them for
  // NULL.
  if (d.stamp) {
    s.Int(15, d.stamp->size)
        .Int(16, d.stamp->modified_ns)
        .Int(17, static_cast<std::int64_t>(d.stamp->inode));
  } else {
    s.Null(15).Null(16).Null(17);
  }
}

bool SameStamp(sqlite3_stmt* row, const DiskRecord& d) {
  // The column numbers follow the SELECT in Store: 1 to 3 are the stamp, 4 the image hash. A
  // record lacking either is not taken as unchanged, so its disk is written again.
  if (!d.stamp || d.sha1.empty() || sqlite3_column_type(row, 1) == SQLITE_NULL) return false;
  return sqlite3_column_int64(row, 1) == d.stamp->size &&
         sqlite3_column_int64(row, 2) == d.stamp->modified_ns &&
         sqlite3_column_int64(row, 3) == static_cast<std::int64_t>(d.stamp->inode) &&
         Column(row, 4) == d.sha1;
}

}  // namespace

std::unique_ptr<SqliteCatalogue> SqliteCatalogue::Open(const std::string& path, bool for_writing,
                                                       std::string& error) {
  sqlite3* db = nullptr;
  const int flags = for_writing ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  // NOMUTEX turns off SQLite's locking of the connection, so two threads must not use it at the
  // same time.
  if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // A failed open usually still gives a handle, which holds the message and has to be closed; it
    // is null when there was no memory for it.
    error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<SqliteCatalogue> catalogue(new SqliteCatalogue(db));
  // A statement that meets another connection's lock retries for up to 5 seconds before failing.
  // This is set first so that the set-up statements below wait too.
  sqlite3_busy_timeout(db, 5000);
  // The reader's SELECT returns no rows but must compile, so a file that is no database, or has no
  // disks table, fails here and not at the first query.
  const bool ready =
      for_writing ? catalogue->Execute("PRAGMA journal_mode=WAL") && catalogue->Execute(kSchema)
                  : catalogue->Execute("SELECT id FROM disks LIMIT 0");
  if (!ready) {
    // The message is copied before the return destroys the catalogue and closes its connection.
    error = catalogue->Error();
    return nullptr;
  }
  return catalogue;
}

SqliteCatalogue::~SqliteCatalogue() { sqlite3_close(db_); }

std::string SqliteCatalogue::Error() const { return sqlite3_errmsg(db_); }

bool SqliteCatalogue::Execute(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteCatalogue::Query(const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
  Statement s(db_, sql);
  if (!s) return false;
  int result = SQLITE_OK;
  while ((result = sqlite3_step(s.get())) == SQLITE_ROW) row(s.get());
  // An error midway also ends the loop, so false can follow rows that were already handed on.
  return result == SQLITE_DONE;
}

// Only inserts: Store has already deleted a known disk's old entries, and its transaction undoes a
// partial run.
bool SqliteCatalogue::Replace(std::int64_t disk_id, const EachEntry& entries) {
  Statement files(db_,
                  "INSERT INTO files (disk_id, directory, name, long_name, type, size, date, time, "
                  "date_valid, attributes, on_label, status, crc32, sha1) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
  if (!files) return false;
  bool stored = true;
  entries([&](const Entry& e) {
    // The source of the entries cannot be told to stop, so after a failed insert the rest are
    // passed over.
    if (!stored) return;
    // The directory gains a leading backslash: "" is stored as "\" and "GAMES" as "\GAMES". The
    // long name is bound without conversion, being UTF-8 already.
    files.Int(1, disk_id)
        .Text(2, "\\" + Utf8(e.directory))
        .Text(3, Utf8(e.name))
        .Text(4, e.long_name)
        .Text(5, e.is_directory ? "dir" : "file")
        .Int(6, e.size)
        .Text(7, DateText(e.date))
        .Text(8, TimeText(e.time))
        .Int(9, DateValid(e.date, e.time))
        .Text(10, AttributeLetters(e.attributes))
        .Int(11, e.on_label)
        .Text(12, e.readable ? "ok" : "unreadable")
        .Text(13, e.crc32)
        .Text(14, e.sha1);
    stored = files.Run();
  });
  return stored;
}

SqliteCatalogue::Stored SqliteCatalogue::Store(const DiskCatalogue& whole) {
  return Store(whole.disk, [&](const std::function<void(const Entry&)>& take) {
    for (const Entry& entry : whole.entries) take(entry);
  });
}

SqliteCatalogue::Stored SqliteCatalogue::Store(const DiskRecord& record, const EachEntry& entries) {
  // IMMEDIATE takes the write lock before the look-up, so no other connection can change this
  // path's row between the SELECT and the write that depends on it.
  if (!Execute("BEGIN IMMEDIATE")) return Stored::kFailed;
  std::optional<std::int64_t> id;
  bool unchanged = false;
  {
    // The inner block finalises this SELECT before the writes and the COMMIT below.
    Statement find(db_,
                   "SELECT id, stamp_size, stamp_mtime_ns, stamp_inode, image_sha1 FROM disks "
                   "WHERE path = ?1");
    find.Text(1, record.path);
    if (find && sqlite3_step(find.get()) == SQLITE_ROW) {
      id = sqlite3_column_int64(find.get(), 0);
      unchanged = SameStamp(find.get(), record);
    }
  }
  // Nothing was written, but the transaction must still end to release the lock.
  if (unchanged) return Execute("COMMIT") ? Stored::kUnchanged : Stored::kFailed;
  const bool existed = id.has_value();
  bool done = false;
  if (existed) {
    // A known disk keeps its id: its row is updated in place and its old entries go, so the new
    // ones can refer to the same id.
    Statement clear(db_, "DELETE FROM files WHERE disk_id = ?1");
    Statement update(db_,
                     "UPDATE disks SET status = ?2, volume = ?3, serial = ?4, format = ?5, "
                     "cluster_size = ?6, total_bytes = ?7, bytes_free = ?8, file_count = ?9, "
                     "directory_count = ?10, image_size = ?11, image_crc32 = ?12, image_md5 = ?13, "
                     "image_sha1 = ?14, stamp_size = ?15, stamp_mtime_ns = ?16, stamp_inode = ?17 "
                     "WHERE id = ?1");
    if (clear && update) {
      clear.Int(1, *id);
      update.Int(1, *id);
      BindDisk(update, record);
      done = clear.Run() && update.Run();
    }
  } else {
    Statement insert(db_,
                     "INSERT INTO disks (path, status, volume, serial, format, cluster_size, "
                     "total_bytes, bytes_free, file_count, directory_count, image_size, "
                     "image_crc32, image_md5, image_sha1, stamp_size, stamp_mtime_ns, stamp_inode) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
                     "?16, ?17)");
    if (insert) {
      insert.Text(1, record.path);
      BindDisk(insert, record);
      done = insert.Run();
      // This has to be read before Replace inserts entries, which change the last row id. After a
      // failed insert it means nothing, but then done is false and *id is not used.
      id = sqlite3_last_insert_rowid(db_);
    }
  }
  // The tests stop at the first failure, so COMMIT runs only once every entry is in. The rollback
  // brings back the disk as it was stored before.
  if (!done || !Replace(*id, entries) || !Execute("COMMIT")) {
    Execute("ROLLBACK");
    return Stored::kFailed;
  }
  return existed ? Stored::kReplaced : Stored::kAdded;
}

bool SqliteCatalogue::AllEntries(const std::function<void(const Row&)>& take) {
  return Query(
      "SELECT d.path, f.directory, f.name, f.long_name, f.size, f.date, f.sha1 FROM files f "
      "JOIN disks d ON d.id = f.disk_id ORDER BY d.path, f.id",
      [&](sqlite3_stmt* s) {
        // Row is filled by position, so the SELECT must keep the order of Row's fields.
        take(Row{Column(s, 0), Column(s, 1), Column(s, 2), Column(s, 3), sqlite3_column_int64(s, 4),
                 Column(s, 5), Column(s, 6)});
      });
}

// Empty hashes are left out, or all disks without one would pass as the same image. Only disk and
// sha1 are filled in the row.
bool SqliteCatalogue::SameImages(const std::function<void(const Row&)>& take) {
  return Query(
      "SELECT path, image_sha1 FROM disks WHERE image_sha1 IN (SELECT image_sha1 FROM disks "
      "WHERE image_sha1 <> '' GROUP BY image_sha1 HAVING COUNT(*) > 1) ORDER BY image_sha1, path",
      [&](sqlite3_stmt* s) {
        Row row;
        row.disk = Column(s, 0);
        row.sha1 = Column(s, 1);
        take(row);
      });
}

// Counting distinct disks leaves out a file repeated on a single disk. A hash found twice on one
// disk and once on another counts 2, and all three rows are given.
bool SqliteCatalogue::SameFiles(const std::function<void(const Row&)>& take) {
  return Query(
      "SELECT d.path, f.directory, f.name, f.long_name, f.size, f.date, f.sha1 FROM files f "
      "JOIN disks d ON d.id = f.disk_id WHERE f.sha1 IN (SELECT sha1 FROM files WHERE sha1 <> '' "
      "GROUP BY sha1 HAVING COUNT(DISTINCT disk_id) > 1) ORDER BY f.sha1, d.path, f.id",
      [&](sqlite3_stmt* s) {
        take(Row{Column(s, 0), Column(s, 1), Column(s, 2), Column(s, 3), sqlite3_column_int64(s, 4),
                 Column(s, 5), Column(s, 6)});
      });
}

}  // namespace vep::catalogue
