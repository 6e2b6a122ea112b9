#include "app/ordered_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vep {
namespace {

// Keeps what it takes, marks the end of each job with "|", and refuses the
// bytes of refuse; counts the calls; takes writes joined when joins.
class Paper : public pc::PrinterSink {
 public:
  explicit Paper(bool joined = false) : joins(joined) {}
  pc::PrinterWrite Write(std::string_view text) override {
    ++calls;
    const std::size_t taken = std::min(text.find_first_of(refuse), text.size());
    bytes.append(text.substr(0, taken));
    if (taken < text.size()) return {taken, pc::PrinterStatus::kTimeOut};
    return {taken};
  }
  void EndJob() override { bytes += '|'; }
  std::string Name() const override { return "paper"; }
  bool TakesJoinedWrites() const override { return joins; }

  bool joins;
  std::string bytes;
  std::string refuse;
  int calls = 0;
};

void Write(pc::PrinterSink& sink, const std::vector<std::string>& writes) {
  for (const std::string& text : writes) sink.Write(text);
}

struct Done {
  std::vector<int> parts;
  std::vector<std::uint64_t> refused;
};

// Three parts of one disk each; each part's program sends its set-up "s", then
// its disk's bytes and the end of a job. The parameter: the paper takes
// writes joined.
class OrderedPrinterTest : public ::testing::TestWithParam<bool> {
 protected:
  OrderedPrinterTest()
      : paper_(GetParam()),
        printer_(paper_, 3, [this](int part, const std::vector<std::uint64_t>& refused) {
          done_.parts.push_back(part);
          done_.refused = refused;
        }) {
    for (int p = 0; p < 3; ++p) sinks_.push_back(printer_.PartSink(p));
  }
  void RunPart(int p, const std::vector<std::string>& disk, bool restarts = false) {
    printer_.DiskStarts(p, p);
    Write(*sinks_[static_cast<std::size_t>(p)], {"s"});
    printer_.FirstDiskStarts(p);
    Write(*sinks_[static_cast<std::size_t>(p)], disk);
    sinks_[static_cast<std::size_t>(p)]->EndJob();
    printer_.PartEnds(p, restarts);
  }

  Paper paper_;
  Done done_;
  app::OrderedPrinter printer_;
  std::vector<std::unique_ptr<pc::PrinterSink>> sinks_;
};

TEST_P(OrderedPrinterTest, PartsThatEndOutOfOrderPrintInOrder) {
  RunPart(2, {"ccc"});
  RunPart(1, {"bb"});
  EXPECT_EQ(paper_.bytes, "") << "held until the first part is done";
  RunPart(0, {"a"});
  EXPECT_EQ(paper_.bytes, "sa|bb|ccc|");
  EXPECT_EQ(done_.parts, (std::vector<int>{0, 1, 2}));
}

TEST_P(OrderedPrinterTest, TheSetUpGoesOutOnlyWhereTheProgramWouldStartAfresh) {
  RunPart(0, {"a"}, true);  // a disk that held nothing: the program starts again
  RunPart(2, {"ccc"});
  RunPart(1, {"bb"});
  EXPECT_EQ(paper_.bytes, "sa|sbb|ccc|");
}

TEST_P(OrderedPrinterTest, ARefusedHeldByteEndsItsWriteAndIsCounted) {
  paper_.refuse = "x";
  RunPart(1, {"b", "yxy", "bb"});
  RunPart(2, {"cc"});
  RunPart(0, {"a"});
  EXPECT_EQ(paper_.bytes, "sa|bybb|cc|");
  ASSERT_EQ(done_.refused.size(), 3u);
  EXPECT_EQ(done_.refused, (std::vector<std::uint64_t>{0, 2, 0}));
}

TEST_P(OrderedPrinterTest, ARefusedByteOfThePrintersPartEndsItsWriteAndIsCountedForItsDisk) {
  paper_.refuse = "x";
  RunPart(0, {"a", "axa", "xa", "aa"});
  RunPart(1, {"b"});
  RunPart(2, {"c"});
  EXPECT_EQ(paper_.bytes, "saaaa|b|c|");
  ASSERT_EQ(done_.refused.size(), 3u);
  // Where the paper takes writes one by one, the port counts the refused
  // bytes of the printer's part itself.
  EXPECT_EQ(done_.refused, (std::vector<std::uint64_t>{GetParam() ? 4u : 0u, 0, 0}));
}

TEST_P(OrderedPrinterTest, APaperThatTakesWritesJoinedGetsAJobInOneCall) {
  RunPart(0, {"a", "aa", "aaa"});
  RunPart(2, {"c", "cc"});
  RunPart(1, {"b", "bb"});
  EXPECT_EQ(paper_.bytes, "saaaaaa|bbb|ccc|");
  EXPECT_EQ(paper_.calls, GetParam() ? 3 : 8);
}

// Joined, the printer's part sends its disks' jobs in one call, 64 KB at
// most, and then tells the ends of the jobs; a byte refused there is counted
// for the disk whose write it was.
TEST_P(OrderedPrinterTest, JoinedWritesCrossJobsAndDisksAndCountRefusedBytesForTheirDisk) {
  Paper paper(GetParam());
  paper.refuse = "x";
  Done done;
  app::OrderedPrinter printer(
      paper, 1, [&](int, const std::vector<std::uint64_t>& refused) { done.refused = refused; });
  const std::unique_ptr<pc::PrinterSink> sink = printer.PartSink(0);
  printer.DiskStarts(0, 0);
  Write(*sink, {"s"});
  printer.FirstDiskStarts(0);
  Write(*sink, {"a", "axa"});
  sink->EndJob();
  printer.DiskStarts(0, 1);
  Write(*sink, {"b", "bb"});
  sink->EndJob();
  printer.PartEnds(0, false);
  if (GetParam()) {
    EXPECT_EQ(paper.bytes, "saabbb||");
    EXPECT_EQ(paper.calls, 3) << "one call, then the writes after the refused byte one by one";
    EXPECT_EQ(done.refused, (std::vector<std::uint64_t>{2, 0}));
  } else {
    EXPECT_EQ(paper.bytes, "saa|bbb|");
    EXPECT_EQ(done.refused, (std::vector<std::uint64_t>{0, 0})) << "the port counts them";
  }
  // 64 KB joined wait for nothing more; the rest waits for the part's end.
  Paper large(GetParam());
  app::OrderedPrinter one(large, 1, [](int, const std::vector<std::uint64_t>&) {});
  const std::unique_ptr<pc::PrinterSink> door = one.PartSink(0);
  one.DiskStarts(0, 0);
  one.FirstDiskStarts(0);
  Write(*door, {std::string(70 * 1024, 'm'), "e"});
  EXPECT_EQ(large.bytes.size(), GetParam() ? 70 * 1024 : 70 * 1024 + 1);
  one.PartEnds(0, false);
  EXPECT_EQ(large.bytes.size(), 70 * 1024 + 1);
  EXPECT_EQ(large.calls, 2);
}

INSTANTIATE_TEST_SUITE_P(Joined, OrderedPrinterTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Joined" : "OneByOne";
                         });

}  // namespace
}  // namespace vep
