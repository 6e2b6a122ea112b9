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

// Fills the run's logo from the user's logo file, or from the built-in logo
// when there is no such file.
// MYLOGO.TXT of the current directory, or the logo supplied with the program.
void LoadLogo(Run& run);

void LoadLogoFrom(Run& run, std::optional<std::string_view> file_bytes);

}  // namespace vep::label
