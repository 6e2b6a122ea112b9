#pragma once

// The functions of a library opened with dlopen: the program maps such a
// library only in the runs that need it.

#include <dlfcn.h>

#include <optional>
#include <string>

namespace pc {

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

  // The table, or nullptr with why set.
  const Library* Get(std::string& why) const {
    if (!library) {
      why = error;
      return nullptr;
    }
    return &*library;
  }
};

}  // namespace pc
