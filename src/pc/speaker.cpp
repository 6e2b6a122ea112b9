/*
 * Turns BASIC's sound statements into tones for a backend and waits out each one on the clock.
 * Both statements pass and flush the step boundary before the first tone and silence the backend
 * after the last. Music is parsed as a whole into tones and rests before any of it sounds.
 */
#include "pc/speaker.h"

#include <cctype>
#include <cmath>
#include <string>

namespace pc {

// The backend returns at once, so the sleep is what gives a tone or rest its length.
void Speaker::Emit(const pc::Tone& tone) {
  backend_.Tone(tone);
  clock_.Sleep(tone.seconds);
}

void Speaker::Sound(double hz, double ticks) {
  boundary_.Step();
  boundary_.Flush();
  Emit(pc::Tone{hz, ticks / kTicksPerSecond});
  backend_.Silence();
}

void Speaker::Play(std::string_view music) {
  boundary_.Step();
  boundary_.Flush();
  for (const pc::Tone& tone : ParseMusic(music)) Emit(tone);
  backend_.Silence();
}

namespace {

class MusicReader {
 public:
  explicit MusicReader(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  // Must not be called at the end of the text: it reads without a check. The cast is needed
  // because toupper is undefined for negative char values.
  char Next() { return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++]))); }
  // Compares with the upper-cased text, so c must itself be upper case.
  bool Take(char c) {
    if (!AtEnd() && std::toupper(static_cast<unsigned char>(text_[pos_])) == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // A number, or fallback when none follows.
  int Number(int fallback) {
    std::string digits;
    while (!AtEnd() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
      digits += text_[pos_++];
    // All the digits are consumed but only the first six converted, so stoi cannot overflow:
    // "1234567" gives 123456.
    return digits.empty() ? fallback : std::stoi(digits.substr(0, 6));
  }
  int Dots() {
    int n = 0;
    while (Take('.')) ++n;
    return n;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Note number 1-84 as PLAY's N counts them: octave 0 starts at C of 32.7 Hz,
// so the A of octave 3 is 440 Hz (middle C begins octave 3).
double NoteHz(int note) { return 440.0 * std::pow(2.0, (note - 46) / 12.0); }

// Each dot adds half of what the one before added: one dot gives 1.5, two give 1.75.
double DotFactor(int dots) { return 2.0 - std::pow(0.5, dots); }

}  // namespace

std::vector<Tone> ParseMusic(std::string_view music) {
  std::vector<Tone> tones;
  int octave = 4;
  int length = 4;
  int tempo = 120;
  double articulation = 7.0 / 8.0;
  MusicReader in(music);
  // A whole note is four beats, 240 / tempo seconds; a quarter note at tempo 120 lasts 240 / 120 /
  // 4 = 0.5 s.
  auto note_seconds = [&](int len, int dots) { return 240.0 / tempo / len * DotFactor(dots); };
  auto play_note = [&](int note, int len, int dots) {
    double total = note_seconds(len, dots);
    if (note <= 0) {
      tones.push_back(Tone{0, total});
      return;
    }
    // The gap after a note is part of its length: 0.5 s at 7/8 is 0.4375 s of sound and 0.0625 s
    // of rest. Legato leaves no gap.
    tones.push_back(Tone{NoteHz(note), total * articulation});
    if (articulation < 1.0) tones.push_back(Tone{0, total * (1.0 - articulation)});
  };
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  while (!in.AtEnd()) {
    char c = in.Next();
    if (c >= 'A' && c <= 'G') {
      // The A of octave 3 is 3 * 12 + 9 + 1 = 46, the note NoteHz puts at 440 Hz.
      int note = octave * 12 + kSemitone[c - 'A'] + 1;
      if (in.Take('#') || in.Take('+'))
        ++note;
      else if (in.Take('-'))
        --note;
      int len = in.Number(length);
      if (len < 1 || len > 64) len = length;
      play_note(note, len, in.Dots());
    } else if (c == 'N') {
      int note = in.Number(0);
      play_note(note > 84 ? 0 : note, length, in.Dots());
    } else if (c == 'P') {
      int len = in.Number(length);
      if (len < 1 || len > 64) len = length;
      play_note(0, len, in.Dots());
    } else if (c == 'O') {
      int o = in.Number(octave);
      if (o >= 0 && o <= 6) octave = o;
    } else if (c == 'L') {
      int len = in.Number(length);
      if (len >= 1 && len <= 64) length = len;
    } else if (c == 'T') {
      int t = in.Number(tempo);
      if (t >= 32 && t <= 255) tempo = t;
    } else if (c == '>') {
      if (octave < 6) ++octave;
    } else if (c == '<') {
      if (octave > 0) --octave;
    } else if (c == 'M') {
      // F and B are taken though they change nothing; left in the text, they would be read as
      // notes.
      if (in.Take('N'))
        articulation = 7.0 / 8.0;
      else if (in.Take('L'))
        articulation = 1.0;
      else if (in.Take('S'))
        articulation = 3.0 / 4.0;
      else if (in.Take('F') || in.Take('B')) {
      }
    }
  }
  return tones;
}

}  // namespace pc
