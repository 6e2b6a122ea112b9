/*
 * Writes a catalogue as csv or JSON through stdio, or leaves it to the SQLite writer. A text
 * writer puts out what opens the format when it is made, then one disk per Write, and what closes
 * it in Close. A failed write is remembered rather than reported, so Close is where the caller
 * learns of it.
 */
#include "app/catalogue_writer.h"

#include <cerrno>
#include <cstdio>

#include "app/catalogue.h"
#include "app/sqlite_writer.h"
#include "images/file_source.h"

namespace vep::app {

namespace {

// A catalogue in text, written through stdio: a file, or standard output.
class TextWriter : public CatalogueWriter {
 public:
  TextWriter(std::FILE* out, CatalogueFormat format) : out_(out), format_(format) {
    if (format_ == CatalogueFormat::kCsv) Put(CsvHeader());
    if (format_ == CatalogueFormat::kJson) Put("[\n");
  }
  // Closes the file if Close was not called; nothing is then added to end the text, so JSON lacks
  // its last bracket.
  ~TextWriter() override {
    if (out_ != nullptr && out_ != stdout) std::fclose(out_);
  }

  void Write(const catalogue::DiskRecord& disk, const catalogue::EachEntry& entries) override {
    const app::Put put = [this](const std::string& text) { Put(text); };
    switch (format_) {
      case CatalogueFormat::kCsv:
        CsvRows(disk, entries, put);
        break;
      case CatalogueFormat::kJson:
        // Separates this disk from the one before; the first has none.
        if (disks_ > 0) Put(",\n");
        JsonDisk(disk, entries, false, put);
        break;
      default:
        JsonDisk(disk, entries, true, put);
        break;
    }
    ++disks_;
  }

  bool Close() override {
    if (format_ == CatalogueFormat::kJson) Put("]\n");
    // Buffered text may fail only when flushed, as on a full disk, so the flush counts towards the
    // result. Standard output is flushed but stays open.
    bool written = ok_ && std::fflush(out_) == 0;
    // fclose stands first so that the file is closed even after a failed write.
    if (out_ != stdout) written = std::fclose(out_) == 0 && written;
    out_ = nullptr;
    return written;
  }

 private:
  void Put(const std::string& text) {
    // After the first failure nothing more is written, and ok_ stays false.
    ok_ = ok_ && std::fwrite(text.data(), 1, text.size(), out_) == text.size();
  }

  std::FILE* out_;
  CatalogueFormat format_;
  std::size_t disks_ = 0;
  bool ok_ = true;
};

}  // namespace

void CatalogueWriter::Write(const catalogue::DiskCatalogue& whole) {
  // Wraps the entries held in memory as a walk, so both forms of Write share one path.
  Write(whole.disk, [&](const std::function<void(const catalogue::Entry&)>& take) {
    for (const catalogue::Entry& entry : whole.entries) take(entry);
  });
}

std::unique_ptr<CatalogueWriter> OpenCatalogueWriter(const std::string& path,
                                                     CatalogueFormat format, std::string& error) {
  if (format == CatalogueFormat::kSqlite) return OpenSqliteWriter(path, error);
  if (path == "-") return std::make_unique<TextWriter>(stdout, format);
  // An existing file is emptied here, before any disk is written.
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    error = pc::CannotOpen(errno);
    return nullptr;
  }
  return std::make_unique<TextWriter>(out, format);
}

}  // namespace vep::app
