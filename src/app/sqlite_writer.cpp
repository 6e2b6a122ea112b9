#include "app/sqlite_writer.h"

#include "catalogue/sqlite_catalogue.h"

namespace vep::app {

namespace {

class SqliteWriter : public CatalogueWriter {
 public:
  explicit SqliteWriter(std::unique_ptr<catalogue::SqliteCatalogue> db) : db_(std::move(db)) {}
  void Write(const catalogue::DiskRecord& disk, const catalogue::EachEntry& entries) override {
    ok_ = db_->Store(disk, entries) != catalogue::SqliteCatalogue::Stored::kFailed && ok_;
  }
  bool Close() override {
    db_.reset();
    return ok_;
  }

 private:
  std::unique_ptr<catalogue::SqliteCatalogue> db_;
  bool ok_ = true;
};

}  // namespace

std::unique_ptr<CatalogueWriter> OpenSqliteWriter(const std::string& path, std::string& error) {
  auto db = catalogue::SqliteCatalogue::Open(path, true, error);
  if (!db) return nullptr;
  return std::make_unique<SqliteWriter>(std::move(db));
}

}  // namespace vep::app
