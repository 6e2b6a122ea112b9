#pragma once

#include <archive.h>
#include <archive_entry.h>

#include "base/open_result.h"

namespace pc {

// The functions of libarchive that the archive reader calls.
// clang-format off
#define VEP_ARCHIVE_FUNCTIONS(X) \
  X(archive_entry_filetype) X(archive_entry_pathname) X(archive_entry_size) \
  X(archive_entry_size_is_set) X(archive_error_string) X(archive_filter_code) \
  X(archive_format) X(archive_read_data) X(archive_read_free) \
  X(archive_read_header_position) X(archive_read_new) X(archive_read_next_header) \
  X(archive_read_open_fd) X(archive_read_open2) X(archive_read_set_options) \
  X(archive_read_support_filter_all) X(archive_read_support_format_all) \
  X(archive_read_support_format_raw) X(archive_read_support_format_zip_streamable)
// clang-format on

// libarchive, loaded when an archive or a compressed image is first read: a
// run that reads none never loads it, nor the compressors it pulls in.
struct ArchiveLibrary {
#define VEP_ARCHIVE_POINTER(name) decltype(&::name) name = nullptr;
  VEP_ARCHIVE_FUNCTIONS(VEP_ARCHIVE_POINTER)
#undef VEP_ARCHIVE_POINTER
};

// The loaded library, the same every call, or why it cannot be loaded.
OpenResult<const ArchiveLibrary&> LoadArchiveLibrary();

}  // namespace pc
