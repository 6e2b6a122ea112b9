/*
 * Turns a stream of ESC/P bytes into pages of placed glyphs, or into mere character counts under
 * Keep::kCount. Put drives a state machine: text acts at once, a command gathers its parameters
 * and then runs, and image or font data is skipped by length. Text and commands share the position
 * and format_, and feeds past the page end move page_ to the finished_ queue that TakePage
 * empties. Call Finish after the last byte, or the page in progress never comes out.
 */
#include "escp/escp_interpreter.h"

#include <algorithm>
#include <utility>

namespace vep::escp {

namespace {

constexpr std::uint8_t kEsc = 27;
constexpr int kPicaWidth = kUnitsPerInch / 10;
constexpr int kCondensedWidth = 63;  // about 17.1 characters an inch
constexpr int kLineWidth =
    8 * kUnitsPerInch;  // 80 pica columns, then the printer starts a new line
constexpr int kMaxPageLength = 22 * kUnitsPerInch;
// A character is as high as the print head: nine dots of 1/72 in. on the FX,
// 24 of 1/180 in. on the LQ.
constexpr int kFxHeadHeight = 9 * kUnitsPerInch / 72;
constexpr int kLqHeadHeight = 24 * kUnitsPerInch / 180;
constexpr long kMaxListBytes = 32;  // ESC D holds the longest list, 32 tab stops

// Bytes a column of ESC * graphics takes in mode m.
int StarImageColumnBytes(std::uint8_t mode) {
  if (mode >= 71 && mode <= 73) return 6;
  if (mode >= 32 && mode <= 40) return 3;
  return 1;
}

// ESC S and ESC r take the number as a byte or as its digit.
int NumberParam(std::uint8_t byte) { return byte >= '0' && byte <= '9' ? byte - '0' : byte; }

// A byte that text prints as a character.
bool Printable(std::uint8_t byte) { return byte >= 32 && byte != 127; }

}  // namespace

EscpInterpreter::EscpInterpreter(PrinterModel model, Keep keep) : model_(model), keep_(keep) {
  page_.length = format_.page_length;
}

int EscpInterpreter::FeedUnit() const {
  return model_ == PrinterModel::kFx ? kUnitsPerInch / 216 : kUnitsPerInch / 180;
}

void EscpInterpreter::Put(std::uint8_t byte) {
  switch (state_) {
    case State::kText:
      PutText(byte);
      break;
    case State::kEscape:
      StartCommand(byte);
      break;
    case State::kParams:
    case State::kUserCharHeader:
      PutCommandByte(byte);
      break;
    case State::kSkip:
      // Skip enters this state only with a count above zero, so the countdown meets zero exactly.
      if (--skip_left_ == 0) EndSkip();
      break;
    case State::kSkipToNul:
      if (byte == 0 || --skip_left_ == 0) state_ = State::kText;
      break;
  }
}

// Counted, a run of characters is taken at once: most of a label's bytes.
void EscpInterpreter::Put(std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    // Only in the text state may printable bytes be taken as a run; elsewhere the same values are
    // parameters or data.
    if (keep_ == Keep::kCount && state_ == State::kText && Printable(bytes[i])) {
      std::size_t end = i + 1;
      while (end < bytes.size() && Printable(bytes[end])) ++end;
      CountCharacters(end - i);
      i = end;
    } else {
      Put(bytes[i++]);
    }
  }
}

void EscpInterpreter::PutText(std::uint8_t byte) {
  switch (byte) {
    case kEsc:
      state_ = State::kEscape;
      break;
    case '\r':
      CarriageReturn();
      break;
    case '\n':
      // A line feed also returns the carriage, which ends SO double width as well as setting x_ to
      // 0.
      CarriageReturn();
      LineFeed(format_.line_spacing);
      break;
    case '\f':
      FormFeed();
      break;
    case 0x0E:  // SO
      format_.double_width_line = true;
      break;
    case 0x0F:  // SI
      format_.condensed = true;
      break;
    case 0x12:  // DC2
      format_.condensed = false;
      break;
    case 0x14:  // DC4
      format_.double_width_line = false;
      break;
    default:
      if (Printable(byte)) PrintCharacter(byte);
      break;
  }
}

void EscpInterpreter::StartCommand(std::uint8_t letter) {
  std::optional<EscCommand> command = FindEscCommand(letter);
  if (!command) {
    state_ = State::kText;
    return;
  }
  letter_ = letter;
  command_ = *command;
  param_count_ = 0;
  // A command without parameters must run now, because no later byte would trigger it.
  if (command_.params == 0) {
    EndParams();
  } else {
    state_ = State::kParams;
  }
}

void EscpInterpreter::PutCommandByte(std::uint8_t byte) {
  params_[static_cast<std::size_t>(param_count_++)] = byte;
  if (state_ == State::kUserCharHeader) {
    if (param_count_ < 3) return;
    // Counted down before Skip, so that after the last character's data EndSkip finds none left
    // and returns to text. The header's second byte is the number of columns, three bytes each;
    // zero columns go straight on to the next header.
    --user_chars_left_;
    Skip(3L * params_[1]);
    return;
  }
  int needed = command_.params;
  // ESC C 66 is complete after one byte, while ESC C 0 11 needs the second, which is known only
  // once the first has arrived as 0.
  if (command_.tail == Tail::kPageLength && params_[0] == 0) ++needed;
  if (param_count_ == needed) EndParams();
}

void EscpInterpreter::EndParams() {
  // Two-byte counts come low byte first: 44 and 1 make 44 + 256 = 300. After ESC * with mode 33
  // that is 300 columns of 3 bytes, so 900 bytes are skipped.
  auto word = [this](int low) { return params_[low] + 256L * params_[low + 1]; };
  switch (command_.tail) {
    case Tail::kNone:
    case Tail::kPageLength:
      state_ = State::kText;
      RunCommand();
      break;
    case Tail::kBitImage:
      Skip(word(0));
      break;
    case Tail::kStarImage:
      Skip(word(1) * StarImageColumnBytes(params_[0]));
      break;
    case Tail::kNinePinImage:
      Skip(word(1) * 2);
      break;
    case Tail::kExtended:
      Skip(word(1));
      break;
    case Tail::kNulList:
      state_ = State::kSkipToNul;
      // The list and its NUL take at most 33 bytes; without a NUL, text resumes after the 33rd
      // byte instead of the rest of the stream being swallowed.
      skip_left_ = kMaxListBytes + 1;
      break;
    case Tail::kUserChars: {
      // Characters 65 to 67 make 3 definitions, 36 bytes on the FX. A reversed range makes none.
      int count = params_[2] >= params_[1] ? params_[2] - params_[1] + 1 : 0;
      if (model_ == PrinterModel::kFx) {
        Skip(12L * count);  // an attribute byte and 11 columns each
      } else {
        user_chars_left_ = count;
        // Nothing has been skipped yet: this call starts the first character's header, or returns
        // to text when the count is 0.
        EndSkip();
      }
      break;
    }
  }
}

void EscpInterpreter::Skip(long count) {
  // A zero count must not enter kSkip, which decrements before it tests and would run past zero.
  if (count == 0) {
    EndSkip();
    return;
  }
  skip_left_ = count;
  state_ = State::kSkip;
}

void EscpInterpreter::EndSkip() {
  if (user_chars_left_ > 0) {
    param_count_ = 0;
    state_ = State::kUserCharHeader;
  } else {
    state_ = State::kText;
  }
}

void EscpInterpreter::RunCommand() {
  // params_ is not cleared between commands, so n means something only to commands that take a
  // parameter.
  const std::uint8_t n = params_[0];
  switch (letter_) {
    case '@':
      // The format is reset first, because NewTopOfForm takes the page length from it.
      format_ = Format{};
      x_ = 0;
      NewTopOfForm();
      break;
    case '0':
      format_.line_spacing = kUnitsPerInch / 8;
      break;
    case '1':
      format_.line_spacing = 7 * kUnitsPerInch / 72;
      break;
    case '2':
      format_.line_spacing = kUnitsPerInch / 6;
      break;
    case '3':
      format_.line_spacing = n * FeedUnit();
      break;
    case 'A':
      format_.line_spacing =
          n * (model_ == PrinterModel::kFx ? kUnitsPerInch / 72 : kUnitsPerInch / 60);
      break;
    case 'J':
      LineFeed(n * FeedUnit());
      break;
    case 'j':
      // Reverse feed stops at the top of the current page; finished pages are not reopened.
      y_ = std::max(0, y_ - n * FeedUnit());
      break;
    case 'C':
      // A length in lines is fixed at the spacing in force now: 66 lines at 1/6 inch make 11
      // inches, and a later change of spacing leaves that alone.
      SetPageLength(n != 0 ? n * format_.line_spacing : params_[1] * kUnitsPerInch);
      break;
    case 'N':
      // The margin must be shorter than the page, or every line feed would land in it.
      if (n >= 1 && n <= 127 && n * format_.line_spacing < format_.page_length) {
        format_.skip_perforation = n * format_.line_spacing;
      }
      break;
    case 'O':
      format_.skip_perforation = 0;
      break;
    case 'S':
      if (NumberParam(n) <= 1) {
        format_.script = NumberParam(n) == 0 ? Script::kSuperscript : Script::kSubscript;
      }
      break;
    case 'T':
      format_.script = Script::kNone;
      break;
    case 'G':
      format_.double_strike = true;
      break;
    case 'H':
      format_.double_strike = false;
      break;
    case 'r':
      saw_lq_command_ = true;
      if (NumberParam(n) <= 6) format_.colour = static_cast<std::uint8_t>(NumberParam(n));
      break;
    case 0x0E:
      format_.double_width_line = true;
      break;
    case 0x0F:
      format_.condensed = true;
      break;
    default:
      break;  // ESC 8, ESC 9 and the rest leave no mark on the paper
  }
}

void EscpInterpreter::SetPageLength(int length) {
  if (length <= 0 || length > kMaxPageLength) return;  // the printer ignores it
  format_.page_length = length;
  // The margin was checked against the old length, so it does not carry over to the new one.
  format_.skip_perforation = 0;
  NewTopOfForm();
}

// Super- and subscript characters are two thirds high, in the upper or the
// lower part of the head.
int EscpInterpreter::CharacterWidth() const {
  return (format_.condensed ? kCondensedWidth : kPicaWidth) * (format_.double_width_line ? 2 : 1);
}

Glyph EscpInterpreter::CellFor(std::uint8_t code) const {
  Glyph glyph;
  glyph.x = x_;
  glyph.y = y_;
  glyph.width = CharacterWidth();
  glyph.height = model_ == PrinterModel::kFx ? kFxHeadHeight : kLqHeadHeight;
  if (format_.script != Script::kNone) {
    // The shift uses the full height, so it comes before the height is cut; both then end at the
    // same bottom edge.
    if (format_.script == Script::kSubscript) glyph.y += glyph.height / 3;
    glyph.height -= glyph.height / 3;
  }
  glyph.code = code;
  glyph.double_strike = format_.double_strike;
  glyph.colour = format_.colour;
  return glyph;
}

void EscpInterpreter::PrintCharacter(std::uint8_t code) {
  Glyph glyph = CellFor(code);
  if (glyph.x + glyph.width > kLineWidth) {
    CarriageReturn();
    LineFeed(format_.line_spacing);
    // The cell is built again because the new line changes the position and the carriage return
    // may have halved the width.
    glyph = CellFor(code);
  }
  x_ += glyph.width;
  if (keep_ == Keep::kCount || page_.glyphs.size() >= kMaxGlyphsPerPage) {
    // dropped also marks the page as printed on, so a page with no stored glyphs still comes out
    // at Finish.
    ++page_.dropped;
  } else {
    page_.glyphs.push_back(glyph);
  }
}

// As PrintCharacter count times: the characters that fit on the line at once.
void EscpInterpreter::CountCharacters(std::size_t count) {
  while (count > 0) {
    int width = CharacterWidth();
    if (x_ + width > kLineWidth) {
      CarriageReturn();
      LineFeed(format_.line_spacing);
      width = CharacterWidth();
    }
    // After the wrap check at least one character fits, so the loop always advances. From the left
    // edge, 100 pica characters go as 80 and then 20.
    const std::size_t fit = std::min(count, static_cast<std::size_t>((kLineWidth - x_) / width));
    x_ += static_cast<int>(fit) * width;
    page_.dropped += fit;
    count -= fit;
  }
}

void EscpInterpreter::CarriageReturn() {
  x_ = 0;
  format_.double_width_line = false;
}

void EscpInterpreter::LineFeed(int distance) {
  y_ += distance;
  if (format_.skip_perforation > 0 && y_ >= page_.length - format_.skip_perforation &&
      y_ < page_.length) {
    FormFeed();
    return;
  }
  // The remainder carries over: a feed of 1 inch from 10.5 on an 11-inch page ends at 0.5 on the
  // next. A long feed may finish several pages, blank ones included.
  while (y_ >= page_.length) {
    y_ -= page_.length;
    FinishPage();
  }
}

void EscpInterpreter::FormFeed() {
  CarriageReturn();
  y_ = 0;
  // A form feed puts out the page even when it is blank, unlike NewTopOfForm and Finish.
  FinishPage();
}

void EscpInterpreter::NewTopOfForm() {
  // The paper stays where it is; what was printed above it is a page of its own.
  if (!page_.glyphs.empty() || page_.dropped > 0) FinishPage();
  page_ = Page{};
  page_.length = format_.page_length;
  y_ = 0;
}

void EscpInterpreter::FinishPage() {
  finished_.push_back(std::move(page_));
  page_ = Page{};
  page_.length = format_.page_length;
}

void EscpInterpreter::Finish() {
  // A command cut off by the end of the data is dropped.
  state_ = State::kText;
  user_chars_left_ = 0;
  if (!page_.glyphs.empty() || page_.dropped > 0) FinishPage();
}

std::optional<Page> EscpInterpreter::TakePage() {
  if (finished_.empty()) return std::nullopt;
  Page page = std::move(finished_.front());
  finished_.pop_front();
  return page;
}

}  // namespace vep::escp
