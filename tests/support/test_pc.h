#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "support/key_print.h"

namespace vep::test {

// Keys typed by a test. A scripted key arrives only when the program waits
// for one (an idle slice of a key loop), so each key reaches the screen that
// asks for it; Inject() makes a key arrive at the very next step boundary.
class ScriptedKeys : public pc::KeySource {
 public:
  void Pump(std::vector<pc::Key>& keys) override;
  void Idle() override { release_ = true; }

  ScriptedKeys& Type(pc::Key key);
  ScriptedKeys& Type(const std::string& text);  // each byte a character key
  ScriptedKeys& Enter();
  ScriptedKeys& Esc();
  ScriptedKeys& Ext(std::uint8_t scan);
  ScriptedKeys& F(int n);
  // Keys that arrive in one read, as a terminal over a slow line hands them over.
  ScriptedKeys& Together(std::vector<pc::Key> keys);
  // Runs a check when the program next waits for a key, before that key.
  ScriptedKeys& Then(std::function<void()> check);
  void Inject(pc::Key key) { injected_.push_back(key); }
  // Runs at every step boundary, for tests that act in the middle of a routine.
  std::function<void()> on_step;
  bool Exhausted() const { return script_.empty() && injected_.empty(); }

 private:
  struct Step {
    std::vector<pc::Key> keys;
    std::function<void()> check;
  };
  std::deque<Step> script_;
  std::deque<pc::Key> injected_;
  bool release_ = false;
};

// A printer that keeps every byte and can be told to refuse them.
class CapturePrinter : public pc::PrinterSink {
 public:
  explicit CapturePrinter(std::string* bytes) : bytes_(bytes) {}
  pc::PrinterWrite Write(std::string_view bytes) override;
  std::string Name() const override { return "capture"; }

  // Refuses every byte from this count on (of all bytes offered).
  std::uint64_t refuse_from = ~std::uint64_t{0};
  pc::PrinterStatus refusal = pc::PrinterStatus::kTimeOut;
  std::function<void(std::uint64_t offered)> on_byte;

 private:
  std::string* bytes_;
  std::uint64_t offered_ = 0;
};

// What the test PC's drives hold (see pc::Devices); empty for no drive, and
// for C: the current directory.
struct TestDrives {
  std::string a;
  std::string b;
  std::string c;
};

// Shows nothing, but lets a test look at every screen the program leaves
// standing while it waits or pauses, which no key script can reach.
class WatchedDisplay : public pc::Display {
 public:
  void Present(const pc::TextScreen& screen, bool waiting) override {
    if (waiting && on_wait) on_wait(screen);
  }
  std::function<void(const pc::TextScreen&)> on_wait;
};

// A PC for tests: memory screen, scripted keys, virtual clock, recorded
// tones, a captured printer and the given drives.
struct TestPc {
  explicit TestPc(bool monochrome = false, const TestDrives& drives = {});
  explicit TestPc(const TestDrives& drives) : TestPc(false, drives) {}
  // Fails the test when scripted keys or checks were never reached.
  ~TestPc();

  pc::VirtualClock clock;
  ScriptedKeys keys;
  WatchedDisplay display;
  pc::ToneRecorder tones;
  std::string printed;
  CapturePrinter* printer;
  std::unique_ptr<pc::Pc> pc;

  pc::TextScreen& screen() { return pc->screen(); }
  // The characters of a row from a column on.
  std::string Text(int row, int col, int length) const;
  std::string Row(int row) const { return Text(row, 1, 80); }
  std::uint8_t Attr(int row, int col) const;
};

}  // namespace vep::test
