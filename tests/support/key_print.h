#pragma once

#include <ostream>

#include "pc/key.h"

namespace pc {

// How a failed assertion shows a key: a character as it reads ('a', Enter,
// Ctrl-C), an extended key by its name and scan code (F1 (0;59)).
void PrintTo(Key key, std::ostream* os);

}  // namespace pc
