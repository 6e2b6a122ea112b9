#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vep::text {

// A text file opened for sequential reading, held in memory. Its text is in
// code page 437 and stops at the first Ctrl-Z, where DOS ends a text file.
class TextFile {
 public:
  // A file that starts with a UTF-8 byte order mark, or that is valid UTF-8
  // with a character beyond ASCII and nothing the code page lacks, was
  // written by a Unicode editor: it is converted to code page 437 (with "?"
  // for what has no place there, after a byte order mark). A character cut
  // off at the end of the data is left out. Any other file is already code
  // page 437 and is taken byte for byte.
  explicit TextFile(std::string_view file_bytes);

  bool AtEnd() const { return position_ == text_.size(); }
  // The byte at the read position; only when not at the end.
  std::uint8_t Peek() const { return static_cast<std::uint8_t>(text_[position_]); }
  std::uint8_t Take() { return static_cast<std::uint8_t>(text_[position_++]); }
  const std::string& text() const { return text_; }
  // A file written on Linux ends its lines with LF alone; there each LF is a
  // line end of its own, so empty lines keep their place.
  bool BareLineFeeds() const { return bare_line_feeds_; }

 private:
  std::string text_;
  std::size_t position_ = 0;
  bool bare_line_feeds_ = false;
};

inline constexpr std::size_t kMaxFieldLength = 255;

// The next comma- or line-separated field, as BASIC's INPUT # reads a string:
// blanks before it are skipped, a quoted field may hold commas and blanks and
// ends at the closing quote or its line end, a line end is CR, LF, CR LF or
// LF CR (more LFs after it are skipped), and a field longer than 255
// characters ends there, the rest starting the next one. A last field that the end of the file cuts
// off is still returned, so an unterminated last line is not lost. Nothing when nothing is left.
std::optional<std::string> ReadTextField(TextFile& file);

}  // namespace vep::text
