#include "pc/traps.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_pc.h"

namespace vep {
namespace {

using pc::Key;

TEST(Traps, LiveKeyIsDivertedAndRunsAtTheNextBoundary) {
  test::TestPc t;
  int runs = 0;
  t.pc->traps().Arm(5, [&] { ++runs; });
  t.pc->traps().Enable(5);
  t.keys.Inject(Key::Extended(pc::scan::F(5)));
  EXPECT_FALSE(t.pc->keyboard().Poll().has_value());  // the handler used this pass
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(t.pc->keyboard().Poll().has_value());  // and the key never arrives
  EXPECT_EQ(runs, 1);
}

TEST(Traps, DisabledOrUnarmedKeyArrivesAsAnExtendedKey) {
  test::TestPc t;
  int runs = 0;
  // A handler alone is not enough: without Enable the press stays in the keyboard queue, in order
  // with the others.
  t.pc->traps().Arm(7, [&] { ++runs; });  // armed, never enabled
  t.keys.Inject(Key::Extended(pc::scan::F(7)));
  t.keys.Inject(Key::Extended(pc::scan::F(1)));  // no handler at all
  EXPECT_EQ(t.pc->keyboard().Poll(), Key::Extended(pc::scan::F(7)));
  EXPECT_EQ(t.pc->keyboard().Poll(), Key::Extended(pc::scan::F(1)));
  EXPECT_EQ(runs, 0);
}

TEST(Traps, OneHandlerPerBoundaryLowestKeyFirst) {
  test::TestPc t;
  std::string order;
  for (int k : {3, 6, 9}) {
    // k is captured by value because the handler runs after the loop variable is gone.
    t.pc->traps().Arm(k, [&order, k] { order += std::to_string(k); });
    t.pc->traps().Enable(k);
  }
  // Pressed in the order 9, 6, 3, so the result 3, 6, 9 shows that the key number decides and not
  // the time of the press.
  t.keys.Inject(Key::Extended(pc::scan::F(9)));
  t.keys.Inject(Key::Extended(pc::scan::F(6)));
  t.keys.Inject(Key::Extended(pc::scan::F(3)));
  t.pc->Step();
  EXPECT_EQ(order, "3");
  t.pc->Step();
  EXPECT_EQ(order, "36");
  t.pc->Step();
  EXPECT_EQ(order, "369");
}

TEST(Traps, PressDuringOwnHandlerRunsOnceMoreAfterIt) {
  test::TestPc t;
  int runs = 0;
  t.pc->traps().Arm(5, [&] {
    ++runs;
    // Only the first run presses the key again; otherwise each run would leave another one
    // pending.
    if (runs == 1) {
      t.keys.Inject(Key::Extended(pc::scan::F(5)));
      t.pc->Step();  // a boundary inside the handler must not re-enter it
      EXPECT_EQ(runs, 1);
    }
  });
  t.pc->traps().Enable(5);
  t.keys.Inject(Key::Extended(pc::scan::F(5)));
  t.pc->Step();
  EXPECT_EQ(runs, 1);
  // The press made inside the handler is kept, not lost, and waits for the next boundary.
  EXPECT_TRUE(t.pc->traps().IsPending(5));
  t.pc->Step();
  EXPECT_EQ(runs, 2);
}

// Keys that arrive in one read are each a press: every one runs its handler,
// one per boundary, lowest key first; until the last has run nobody may wait.
TEST(Traps, PressesThatArriveTogetherRunOneHandlerEach) {
  test::TestPc t;
  std::string order;
  for (int k : {2, 5}) {
    t.pc->traps().Arm(k, [&order, k] { order += std::to_string(k); });
    t.pc->traps().Enable(k);
  }
  for (int k : {5, 2, 5, 5}) t.keys.Inject(Key::Extended(pc::scan::F(k)));
  for (const char* after : {"2", "25", "255", "2555"}) {
    EXPECT_TRUE(t.pc->Step());
    EXPECT_EQ(order, after);
  }
  EXPECT_FALSE(t.pc->traps().Ready());
  EXPECT_FALSE(t.pc->Step());
  EXPECT_EQ(order, "2555");
}

// Presses while the key's own handler runs are each kept, but none is due
// before the handler has returned: a wait inside the handler may block.
TEST(Traps, PressesDuringOwnHandlerAreCountedAndDueOnlyAfterIt) {
  test::TestPc t;
  int runs = 0;
  t.pc->traps().Arm(8, [&] {
    if (++runs > 1) return;
    t.keys.Inject(Key::Extended(pc::scan::F(8)));
    t.keys.Inject(Key::Extended(pc::scan::F(8)));
    t.pc->Step();
    EXPECT_EQ(t.pc->traps().Pending(8), 2);
    EXPECT_FALSE(t.pc->traps().Ready());
  });
  t.pc->traps().Enable(8);
  t.keys.Inject(Key::Extended(pc::scan::F(8)));
  t.pc->Step();
  EXPECT_TRUE(t.pc->traps().Ready());
  t.pc->Step();
  t.pc->Step();
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(t.pc->traps().Ready());
}

// A key switched off forgets the presses not yet served: a feed key pressed
// thrice at the printer prompt feeds no line once the prompt has ended.
TEST(Traps, DisablingForgetsThePressesNotYetServed) {
  test::TestPc t;
  int runs = 0;
  t.pc->traps().Arm(8, [&] { ++runs; });
  t.pc->traps().Enable(8);
  for (int i = 0; i < 3; ++i) t.keys.Inject(Key::Extended(pc::scan::F(8)));
  t.pc->Step();
  t.pc->traps().Disable(8);
  t.pc->traps().Enable(8);
  EXPECT_FALSE(t.pc->traps().Ready());
  EXPECT_FALSE(t.pc->Step());
  EXPECT_EQ(runs, 1);
}

TEST(Traps, OtherKeysInterruptARunningHandler) {
  test::TestPc t;
  std::string order;
  t.pc->traps().Arm(2, [&] {
    order += "2(";
    t.keys.Inject(Key::Extended(pc::scan::F(4)));
    // Only a handler's own key is held back while it runs, so this inner boundary runs the F4
    // handler before the bracket closes.
    t.pc->Step();
    order += ")";
  });
  t.pc->traps().Arm(4, [&] { order += "4"; });
  t.pc->traps().Enable(2);
  t.pc->traps().Enable(4);
  t.keys.Inject(Key::Extended(pc::scan::F(2)));
  t.pc->Step();
  EXPECT_EQ(order, "2(4)");
}

TEST(Traps, HandlerThatDisablesItsKeyLeavesItDisabled) {
  test::TestPc t;
  // The end of a handler must not switch its key on again when the handler itself turned it off;
  // the second press then arrives as a normal key.
  t.pc->traps().Arm(1, [&] { t.pc->traps().Disable(1); });
  t.pc->traps().Enable(1);
  t.keys.Inject(Key::Extended(pc::scan::F(1)));
  t.pc->Step();
  EXPECT_FALSE(t.pc->traps().IsEnabled(1));
  t.keys.Inject(Key::Extended(pc::scan::F(1)));
  EXPECT_EQ(t.pc->keyboard().Poll(), Key::Extended(pc::scan::F(1)));
}

TEST(Traps, ThrowingHandlerStillLeavesTheKeyLive) {
  test::TestPc t;
  t.pc->traps().Arm(9, [] { throw 42; });
  t.pc->traps().Enable(9);
  t.keys.Inject(Key::Extended(pc::scan::F(9)));
  // The exception passes out through Step to the caller, and the key must still be enabled
  // afterwards, as after a normal return.
  EXPECT_THROW(t.pc->Step(), int);
  EXPECT_TRUE(t.pc->traps().IsEnabled(9));
}

}  // namespace
}  // namespace vep
