/*
 * Takes the text of strerror and lowers its first letter, so that it can follow a colon.
 */
#include "base/error_text.h"

#include <cctype>
#include <cstring>

namespace pc {

std::string ErrorText(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace pc
