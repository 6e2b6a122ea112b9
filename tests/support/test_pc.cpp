/*
 * Plays a test's scripted keys into the PC, captures what it prints and reads its screen back.
 * Control passes through a flag: Idle() raises it when the program waits, and the next Pump()
 * lowers it and plays the script up to and including one batch of keys. Checks queued ahead of
 * that batch run in the same call, before its keys are handed over.
 */
#include "support/test_pc.h"

#include <gtest/gtest.h>

namespace vep::test {

void ScriptedKeys::Pump(std::vector<pc::Key>& keys) {
  if (on_step) on_step();
  // Injected keys do not wait for Idle(), so they arrive even in the middle of a routine, and
  // ahead of a scripted batch due in the same call.
  while (!injected_.empty()) {
    keys.push_back(injected_.front());
    injected_.pop_front();
  }
  if (!release_) return;
  release_ = false;
  // Each check leaves the script before it runs, so one that looks at Exhausted() does not count
  // itself.
  while (!script_.empty() && script_.front().check) {
    auto check = std::move(script_.front().check);
    script_.pop_front();
    check();
  }
  if (!script_.empty()) {
    keys.insert(keys.end(), script_.front().keys.begin(), script_.front().keys.end());
    script_.pop_front();
  }
}

ScriptedKeys& ScriptedKeys::Type(pc::Key key) { return Together({key}); }

ScriptedKeys& ScriptedKeys::Together(std::vector<pc::Key> keys) {
  script_.push_back(Step{std::move(keys), nullptr});
  return *this;
}

ScriptedKeys& ScriptedKeys::Then(std::function<void()> check) {
  script_.push_back(Step{{}, std::move(check)});
  return *this;
}

ScriptedKeys& ScriptedKeys::Type(const std::string& text) {
  for (char c : text) Type(pc::Key::Char(static_cast<std::uint8_t>(c)));
  return *this;
}

ScriptedKeys& ScriptedKeys::Enter() { return Type(pc::Key::Char(pc::chr::kEnter)); }
ScriptedKeys& ScriptedKeys::Esc() { return Type(pc::Key::Char(pc::chr::kEsc)); }
ScriptedKeys& ScriptedKeys::Ext(std::uint8_t scan) { return Type(pc::Key::Extended(scan)); }
ScriptedKeys& ScriptedKeys::F(int n) { return Ext(pc::scan::F(n)); }

pc::PrinterWrite CapturePrinter::Write(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Refused bytes count too: with refuse_from at 3, a write of five bytes returns 3 and leaves
    // offered_ at 4, so a retry starts at index 4.
    std::uint64_t index = offered_++;
    if (on_byte) on_byte(index);
    if (index >= refuse_from) return {i, refusal};
    bytes_->push_back(bytes[i]);
  }
  return {bytes.size()};
}

TestPc::TestPc(bool monochrome, const TestDrives& drives) {
  auto sink = std::make_unique<CapturePrinter>(&printed);
  printer = sink.get();
  pc = std::make_unique<pc::Pc>(pc::Devices{clock, keys, display, tones, std::move(sink),
                                            monochrome, drives.a, drives.b, drives.c});
  pc->SeedRandom(1);
}

TestPc::~TestPc() {
  EXPECT_TRUE(keys.Exhausted()) << "the program never asked for some scripted keys";
}

std::string TestPc::Text(int row, int col, int length) const {
  std::string text;
  for (int c = col; c < col + length && c <= pc::TextScreen::kCols; ++c) {
    text += static_cast<char>(pc->screen().At(row, c).ch);
  }
  return text;
}

std::uint8_t TestPc::Attr(int row, int col) const { return pc->screen().At(row, col).attr; }

}  // namespace vep::test
