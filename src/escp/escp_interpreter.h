#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

#include "escp/escp_commands.h"
#include "escp/page.h"

namespace vep::escp {

// Reads an Epson ESC/P byte stream as an FX or LQ printer does and lays the
// characters out on pages. Any byte sequence is accepted: an unknown command
// is skipped, a broken one ends with the stream.
class EscpInterpreter {
 public:
  // What a page keeps of its characters: each as a glyph, to be drawn, or
  // only their number (in Page::dropped), to tell the pages that carry print.
  enum class Keep { kGlyphs, kCount };

  explicit EscpInterpreter(PrinterModel model, Keep keep = Keep::kGlyphs);

  void Put(std::uint8_t byte);
  // The bytes in turn, as Put of each.
  void Put(std::span<const std::uint8_t> bytes);
  // The end of the stream: the page in progress is finished when anything
  // was printed on it.
  void Finish();
  // The oldest finished page, taken out.
  std::optional<Page> TakePage();
  // Whether the stream used a command only LQ printers have (ESC r, colour).
  bool saw_lq_command() const { return saw_lq_command_; }

 private:
  enum class State {
    kText,
    kEscape,         // after ESC
    kParams,         // the fixed bytes of a command
    kSkip,           // data bytes of a command
    kSkipToNul,      // a list ended by NUL
    kUserCharHeader  // the three bytes before each LQ character definition
  };

  enum class Script { kNone, kSuperscript, kSubscript };

  // What ESC @ sets.
  struct Format {
    int line_spacing = kUnitsPerInch / 6;
    int page_length = 11 * kUnitsPerInch;
    int skip_perforation = 0;  // bottom margin of ESC N, 0 for none
    bool condensed = false;
    bool double_width_line = false;
    bool double_strike = false;
    Script script = Script::kNone;
    std::uint8_t colour = 0;
  };

  void PutText(std::uint8_t byte);
  void PutCommandByte(std::uint8_t byte);
  void StartCommand(std::uint8_t letter);
  void EndParams();
  void Skip(long count);
  void EndSkip();
  void RunCommand();
  void SetPageLength(int length);

  void PrintCharacter(std::uint8_t code);
  // Counted only: count characters, the line broken where it is full.
  void CountCharacters(std::size_t count);
  void CarriageReturn();
  void LineFeed(int distance);
  void FormFeed();
  void NewTopOfForm();
  void FinishPage();

  int FeedUnit() const;
  int CharacterWidth() const;
  Glyph CellFor(std::uint8_t code) const;

  PrinterModel model_;
  Keep keep_;
  Format format_;
  Page page_;
  int x_ = 0;
  int y_ = 0;
  std::deque<Page> finished_;

  State state_ = State::kText;
  std::uint8_t letter_ = 0;
  EscCommand command_;
  std::array<std::uint8_t, 4> params_{};
  int param_count_ = 0;
  long skip_left_ = 0;
  int user_chars_left_ = 0;
  bool saw_lq_command_ = false;
};

}  // namespace vep::escp
