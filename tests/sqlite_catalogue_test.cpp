/*
 * Stores small made-up disk catalogues in a SQLite file inside a temporary folder and checks what
 * landed there. The tests write through the catalogue class, close it, and mostly read the file
 * back over a separate read-only connection with plain SQL, so a mistake shared by the class's
 * writing and reading would still show. The sample disk comes from one helper, whose path, hash
 * and size decide whether a later store counts as added, unchanged or replaced.
 */
#include "catalogue/sqlite_catalogue.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vep {
namespace {

using catalogue::SqliteCatalogue;
using Stored = SqliteCatalogue::Stored;

// An empty directory field puts an entry in the root. The two counts are set by hand, so they have
// to be kept in step with the entries listed here.
catalogue::DiskCatalogue Disk(const std::string& path, const std::string& sha1, off_t size) {
  catalogue::DiskCatalogue d;
  d.disk.path = path;
  d.disk.status = "ok";
  d.disk.sha1 = sha1;
  // Size is the one part of the stamp that varies, so two disks made with the same size have equal
  // stamps.
  d.disk.stamp = pc::FileStamp{1, 42, size, 1000, 1000};
  catalogue::Entry readme;
  readme.name = "README.TXT";
  readme.long_name = "Read me first.txt";
  readme.size = 7;
  readme.sha1 = "aaaa";
  catalogue::Entry games;
  games.name = "GAMES";
  games.is_directory = true;
  catalogue::Entry chess;
  chess.directory = "GAMES";
  chess.name = "CHESS.EXE";
  chess.size = 3000;
  // The order matters: tests change entries[0] as the read-me and drop CHESS.EXE with pop_back().
  d.entries = {readme, games, chess};
  d.disk.file_count = 2;
  d.disk.directory_count = 1;
  return d;
}

// The rows of a query, each row's columns between "|", read with SQLite
// itself rather than the catalogue's own queries.
std::vector<std::string> Select(const std::string& db_path, const char* sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  // A failed prepare leaves stmt null. The step below then returns an error instead of a row, and
  // the result is an empty list.
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::vector<std::string> rows;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
      const unsigned char* text = sqlite3_column_text(stmt, c);
      // A NULL column is spelled out, so it can't pass for an empty text.
      row += (c ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    rows.push_back(row);
  }
  // The statement goes first: sqlite3_close refuses to close a connection that still has one open.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

TEST(SqliteCatalogue, StoresADiskAndItsEntriesInWalMode) {
  test::TempDir dir;
  const std::string path = dir / "c.sqlite";
  std::string error;
  {
    auto db = SqliteCatalogue::Open(path, true, error);
    ASSERT_TRUE(db) << error;
    EXPECT_EQ(db->Store(Disk("a.img", "1111", 100)), Stored::kAdded);
  }
  // WAL mode is recorded in the file itself, so a new connection sees it too.
  EXPECT_EQ(Select(path, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
  EXPECT_EQ(Select(path, "SELECT path, status, file_count, directory_count, image_sha1 FROM disks"),
            std::vector<std::string>{"a.img|ok|2|1|1111"});
  // Directories come out with a leading backslash, the root as a bare one, and an unset hash as
  // empty text, not NULL.
  EXPECT_EQ(
      Select(path, "SELECT directory, name, long_name, type, size, sha1 FROM files ORDER BY id"),
      (std::vector<std::string>{"\\|README.TXT|Read me first.txt|file|7|aaaa", "\\|GAMES||dir|0|",
                                "\\GAMES|CHESS.EXE||file|3000|"}));
  const std::vector<std::string> indexes =
      Select(path,
             "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'files_%' "
             "ORDER BY name");
  EXPECT_EQ(indexes, (std::vector<std::string>{"files_disk", "files_long_name", "files_name",
                                               "files_path", "files_sha1"}));
}

TEST(SqliteCatalogue, ASecondRunSkipsAnUnchangedDiskAndReplacesAChangedOne) {
  test::TempDir dir;
  const std::string path = dir / "c.sqlite";
  std::string error;
  auto db = SqliteCatalogue::Open(path, true, error);
  ASSERT_TRUE(db) << error;
  ASSERT_EQ(db->Store(Disk("a.img", "1111", 100)), Stored::kAdded);
  ASSERT_EQ(db->Store(Disk("b.img", "2222", 100)), Stored::kAdded);
  EXPECT_EQ(db->Store(Disk("a.img", "1111", 100)), Stored::kUnchanged);
  catalogue::DiskCatalogue changed = Disk("b.img", "3333", 200);
  // One entry fewer, so the count at the end tells new rows from old.
  changed.entries.pop_back();
  EXPECT_EQ(db->Store(changed), Stored::kReplaced);
  // The stamp equals the stored one, so the hash alone has to cause the replacement.
  catalogue::DiskCatalogue same_stamp_new_hash = Disk("a.img", "4444", 100);
  EXPECT_EQ(db->Store(same_stamp_new_hash), Stored::kReplaced);
  db.reset();
  EXPECT_EQ(Select(path, "SELECT path, image_sha1, stamp_size FROM disks ORDER BY path"),
            (std::vector<std::string>{"a.img|4444|100", "b.img|3333|200"}));
  // Old rows left under the same disk id would make these counts 6 and 5.
  EXPECT_EQ(Select(path,
                   "SELECT d.path, COUNT(*) FROM files f JOIN disks d ON d.id = f.disk_id "
                   "GROUP BY d.path ORDER BY d.path"),
            (std::vector<std::string>{"a.img|3", "b.img|2"}));
}

TEST(SqliteCatalogue, NamesReachTheDatabaseAsValuesNeverAsStatements) {
  test::TempDir dir;
  const std::string path = dir / "c.sqlite";
  std::string error;
  auto db = SqliteCatalogue::Open(path, true, error);
  ASSERT_TRUE(db) << error;
  const std::string hostile = "x'); DROP TABLE files; --\".img";
  catalogue::DiskCatalogue d = Disk(hostile, "1111", 1);
  d.entries[0].long_name = "'; DELETE FROM disks; --";
  ASSERT_EQ(db->Store(d), Stored::kAdded);
  std::vector<std::string> found;
  ASSERT_TRUE(db->AllEntries(
      [&](const SqliteCatalogue::Row& row) { found.push_back(row.disk + "|" + row.long_name); }));
  db.reset();
  // Three rows read back show that the files table survived; the count of disks below shows the
  // same for the other table.
  EXPECT_EQ(found.size(), 3u);
  EXPECT_EQ(found.at(0), hostile + "|'; DELETE FROM disks; --");
  EXPECT_EQ(Select(path, "SELECT COUNT(*) FROM disks"), std::vector<std::string>{"1"});
}

TEST(SqliteCatalogue, ReadingAFileThatIsNoCatalogueSaysSo) {
  test::TempDir dir;
  test::WriteFile(dir / "text.sqlite", "not a database at all, just some words\n");
  std::string error;
  // SQLite doesn't look at a file's contents on opening it, so Open has to read something before
  // it can report this.
  EXPECT_FALSE(SqliteCatalogue::Open(dir / "text.sqlite", false, error));
  EXPECT_NE(error.find("not a database"), std::string::npos) << error;
  EXPECT_FALSE(SqliteCatalogue::Open(dir / "missing.sqlite", false, error));
  EXPECT_FALSE(std::ifstream(dir / "missing.sqlite").good()) << "reading makes no database";
}

}  // namespace
}  // namespace vep
