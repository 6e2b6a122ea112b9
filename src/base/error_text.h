#pragma once

#include <string>

namespace pc {

// The system's words for an errno value as every message of the program
// gives them: "permission denied", "no such file or directory".
std::string ErrorText(int error);

}  // namespace pc
