#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "pc/boundary.h"
#include "pc/clock.h"
#include "pc/display.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/printer_port.h"
#include "pc/speaker.h"
#include "pc/text_screen.h"
#include "pc/traps.h"

namespace pc {

// Where the logo file may come from besides C:, the program's own drive.
struct LogoFiles {
  std::string chosen;     // the user's logo file, read instead of C:'s MYLOGO.TXT
  std::string installed;  // the one installed with the program, when C: has none
};

// The devices behind one PC. The caller owns them; they outlive the Pc.
struct Devices {
  Clock& clock;
  KeySource& keys;
  Display& display;
  SpeakerBackend& sound;
  std::unique_ptr<PrinterSink> printer;
  bool monochrome = false;
  // What drives A: and B: hold: an image file, block device or directory;
  // empty for no drive. C:, the program's own drive, is drive_c or, when that
  // is empty, the current directory at start-up.
  std::string drive_a;
  std::string drive_b;
  std::string drive_c;
};

// The emulated PC under the program. It outlives restarts of the program.
class Pc : public Boundary {
 public:
  static constexpr double kForever = std::numeric_limits<double>::infinity();

  explicit Pc(Devices devices);

  TextScreen& screen() { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  Clock& clock() { return clock_; }
  Speaker& speaker() { return speaker_; }
  PrinterPort& printer() { return printer_; }
  Traps& traps() { return traps_; }
  Dos& dos() { return dos_; }
  const LogoFiles& logo_files() const { return logo_files_; }
  void set_logo_files(LogoFiles files) { logo_files_ = std::move(files); }

  bool Step() override;
  void Flush() override;

  // One turn of a loop that waits for a key: waits until input may have
  // arrived, or at most the seconds given (the next deadline of the loop).
  // With a trap handler due or a key waiting it returns at once.
  void Idle(double seconds = kForever);
  // Polls until a key arrives and takes it.
  Key WaitKey();
  // A wait of some seconds; trap handlers run during it.
  void Pause(double seconds);
  // A random whole number from low to high.
  int Random(int low, int high);
  void SeedRandom(unsigned seed) { random_.emplace(seed); }

 private:
  void Wait(double seconds);

  Clock& clock_;
  KeySource& keys_;
  Display& display_;
  TextScreen screen_;
  Keyboard keyboard_;
  Speaker speaker_;
  PrinterPort printer_;
  Traps traps_;
  Dos dos_;
  LogoFiles logo_files_;
  std::vector<Key> arrived_;
  std::optional<std::mt19937> random_;  // seeded when first used
  std::uint64_t presented_ = ~std::uint64_t{0};
};

}  // namespace pc
