#pragma once

// The functions of a library opened with dlopen: the program maps such a
// library only in the runs that need it. Every loader goes through
// LoadLibraries, so each either gives its whole table or says why not.

#include <dlfcn.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "base/open_result.h"

namespace pc {

// A library opened by soname, and why a run that needs it cannot go on when
// it is not installed, as its callers word it:
// "libpng (Debian package libpng16-16)".
struct LibraryFile {
  const char* soname;
  const char* missing;
};

// Sets function to the address of name in the library handle; a name that is
// not there is added to missing, the names separated by commas.
template <typename Function>
void ResolveSymbol(void* handle, const char* name, Function& function, std::string& missing) {
  function = reinterpret_cast<Function>(::dlsym(handle, name));
  if (function == nullptr) missing += (missing.empty() ? "" : ", ") + std::string(name);
}

// A library's table of functions, loaded once, or why it could not be.
template <typename Library>
struct LoadedLibrary {
  std::optional<Library> library;  // kept loaded for the rest of the run
  std::string error;

  // The table, or why there is none.
  OpenResult<const Library&> Get() const {
    if (!library) return OpenResult<const Library&>::Failure(error);
    return *library;
  }
};

// Opens files in order and fills a Library through resolve(handles, library,
// missing), which calls ResolveSymbol for each function (handles[i] is the
// handle of files[i]). Either all stay loaded and the table is whole, or none
// does and error says why: the first missing file's reason, or lacking
// followed by the functions that are not there.
template <typename Library, std::size_t N, typename Resolve>
LoadedLibrary<Library> LoadLibraries(const std::array<LibraryFile, N>& files, const char* lacking,
                                     Resolve resolve) {
  std::array<void*, N> handles{};
  auto close_all = [&] {
    for (void* handle : handles) {
      if (handle != nullptr) ::dlclose(handle);
    }
  };
  for (std::size_t i = 0; i < N; ++i) {
    handles[i] = ::dlopen(files[i].soname, RTLD_NOW | RTLD_LOCAL);
    if (handles[i] == nullptr) {
      close_all();
      return {std::nullopt, files[i].missing};
    }
  }
  Library library{};
  std::string missing;
  resolve(handles, library, missing);
  if (!missing.empty()) {
    close_all();
    return {std::nullopt, lacking + missing};
  }
  return {library, ""};
}

}  // namespace pc
