#include "label/printer_setup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "run/printer_tables.h"
#include "support/printer_codes.h"
#include "support/prints_as.h"
#include "support/test_pc.h"

namespace vep::label {
namespace {

using test::PrintsAs;

struct PrinterSetupTest : ::testing::Test {
  PrinterSetupTest() { LoadPrinterCode(run.tables); }

  test::TestPc t;
  vep::Run run{*t.pc, ""};
};

TEST_F(PrinterSetupTest, TheFirstSetUpFeedsTwelveUnitsALaterOneTwo) {
  run.settings.LabelSize = 3;
  SetUpPrinter(run);
  run.job.FirstSetup = false;
  SetUpPrinter(run);
  EXPECT_THAT(t.printed, PrintsAs(test::PrinterSetUp(23, 12) + test::PrinterSetUp(23, 2)));
}

// The feed's line end goes with its spacing: refused, the spacing takes the
// line end with it, so the paper is not fed at the 1/8 in. just set.
TEST_F(PrinterSetupTest, ARefusedFeedSpacingFeedsNothing) {
  const std::size_t codes = test::PrinterSetUp(16, 12).size() - 5;  // up to the feed
  t.printer->on_byte = [this, codes](std::uint64_t offered) {
    t.printer->refuse_from = offered == codes ? codes : ~std::uint64_t{0};
  };
  run.settings.LabelSize = 1;
  SetUpPrinter(run);
  EXPECT_THAT(t.printed, PrintsAs(test::PrinterSetUp(16, 12).substr(0, codes)));
}

}  // namespace
}  // namespace vep::label
