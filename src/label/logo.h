#pragma once

#include <optional>
#include <string_view>

#include "run/label_data.h"
#include "run/run.h"
#include "text/text_field.h"

namespace vep::label {

// Logo lines 1 to 22 from the fields of a logo file; a line whose read fails
// is left empty.
void ReadLogoLines(text::TextFile& file, LogoLines& lines);

// The bytes of the logo file that comes with the program, built into it.
std::string_view BuiltInLogo();

// Fills the run's logo from the logo file the user chose, else MYLOGO.TXT of the
// current directory, else the one installed with the program, else the one
// built into it.
void LoadLogo(Run& run);

void LoadLogoFrom(Run& run, std::optional<std::string_view> file_bytes);

}  // namespace vep::label
