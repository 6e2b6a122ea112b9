/*
 * Draws a framed menu at the cursor and moves a highlighted bar through it until Enter or Esc. The
 * result comes back through choice alone; EntryExit is not set here.
 */
#include <string>

#include "ui/toolkit.h"

namespace vep::ui {

namespace {

int ItemCount(std::span<const std::string> items) {
  // Slot 0 is not an item, and empty slots at the end are dropped: 11 slots with the last three
  // empty give 7 items. An empty slot between filled ones still counts.
  int n = static_cast<int>(items.size()) - 1;
  while (n > 1 && items[static_cast<std::size_t>(n)].empty()) --n;
  return n;
}

std::string Bar(const std::string& item, int width) {
  std::string bar = item.substr(0, static_cast<std::size_t>(width));
  bar.resize(static_cast<std::size_t>(width), ' ');
  return bar;
}

}  // namespace

void PickFromMenu(Run& run, std::span<const std::string> items, int& choice) {
  EntryState& e = run.entry;
  pc::TextScreen& screen = run.screen();
  if (e.FieldFg == 0 && e.FieldBg == 0) e.FieldFg = 7;
  screen.Color(e.FieldFg, e.FieldBg);

  const int n = ItemCount(items);
  const int width = e.MenuWidth;
  // Read before anything is printed, because the cursor's place is the frame's top left corner and
  // printing moves it.
  const int top = screen.Row();
  const int left = screen.Column();
  const std::string rule(static_cast<std::size_t>(width), '\xCD');

  screen.PrintLine("\xC9" + rule + "\xBB");
  for (int i = 1; i <= n; ++i) {
    screen.Locate(top + i, left);
    // Text is cut to the width but not padded; Bar pads it, so that the highlight spans the full
    // inside of the frame.
    screen.Print("\xBA" +
                 items[static_cast<std::size_t>(i)].substr(0, static_cast<std::size_t>(width)));
    screen.Locate(top + i, left + width + 1);
    screen.PrintLine("\xBA");
  }
  screen.Locate(top + n + 1, left);
  screen.PrintLine("\xC8" + rule + "\xBC");

  // The caller's value is not used as a starting point; the bar starts on the first item.
  choice = 1;
  auto draw = [&](bool highlighted) {
    if (highlighted) screen.Color(e.FieldBg, e.FieldFg);
    screen.Locate(top + choice, left + 1);
    screen.Print(Bar(items[static_cast<std::size_t>(choice)], width));
    screen.Color(e.FieldFg, e.FieldBg);
  };
  for (;;) {
    draw(true);
    pc::Key key = run.pc.WaitKey();
    if (key.Is(pc::chr::kEsc)) {
      choice = 0;
      return;
    }
    if (key.Is(pc::chr::kEnter)) return;
    // Redraws the old item in plain colours while choice still points to it; the keys below then
    // move choice, wrapping at both ends.
    draw(false);
    if (key.IsScan(pc::scan::kUp)) {
      choice = choice > 1 ? choice - 1 : n;
    } else if (key.IsScan(pc::scan::kDown)) {
      choice = choice < n ? choice + 1 : 1;
    } else if (key.IsScan(pc::scan::kHome)) {
      choice = 1;
    } else if (key.IsScan(pc::scan::kEnd)) {
      choice = n;
    }
  }
}

}  // namespace vep::ui
