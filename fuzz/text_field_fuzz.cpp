// Feeds arbitrary file contents to the text-field reader: every read must
// end, move forward, and give fields of at most 255 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "label/text_field.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vep::label::TextFile file(std::string_view(reinterpret_cast<const char*>(data), size));
  std::size_t fields = 0;
  while (std::optional<std::string> field = vep::label::ReadTextField(file)) {
    if (field->size() > vep::label::kMaxFieldLength) std::abort();
    // Each field takes at least one byte of the file, or the reader is stuck.
    if (++fields > file.text().size()) std::abort();
  }
  if (!file.AtEnd()) std::abort();
  return 0;
}
