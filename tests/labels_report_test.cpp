#include "app/labels_report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/file_printer.h"
#include "support/temp_dir.h"

namespace vep {
namespace {

class NoBoundary : public pc::Boundary {
 public:
  bool Step() override { return false; }
};

class NamedPrinter : public pc::NullPrinter {
 public:
  explicit NamedPrinter(std::string name) : name_(std::move(name)) {}
  std::string Name() const override { return name_; }

 private:
  std::string name_;
};

std::string ReportAfter(int labels, const std::string& printer) {
  NoBoundary boundary;
  pc::PrinterPort port(boundary, std::make_unique<NamedPrinter>(printer));
  for (int i = 0; i < labels; ++i) port.LabelPrinted();
  return app::LabelsReport(port, std::nullopt);
}

TEST(LabelsReport, SaysHowManyLabelsWentWhere) {
  EXPECT_EQ(ReportAfter(3, "lpt1.prn"), "3 labels printed to lpt1.prn");
  EXPECT_EQ(ReportAfter(1, "lp:Epson"), "1 label printed to lp:Epson");
  EXPECT_EQ(ReportAfter(0, "/dev/usb/lp0"), "0 labels printed to /dev/usb/lp0");
  // Byte 0x1B is octal 033: a name with a control byte comes back in shell quoting, the byte
  // spelled out between two plain quoted pieces.
  EXPECT_EQ(ReportAfter(2, "out\x1B[2J.prn"), "2 labels printed to 'out'$'\\033''[2J.prn'");
}

// Takes the first limit bytes, then refuses every byte.
class FillingPrinter : public NamedPrinter {
 public:
  explicit FillingPrinter(std::size_t limit) : NamedPrinter("f"), left_(limit) {}
  pc::PrinterWrite Write(std::string_view bytes) override {
    const std::size_t taken = std::min(left_, bytes.size());
    left_ -= taken;
    return {taken,
            taken < bytes.size() ? pc::PrinterStatus::kTimeOut : pc::PrinterStatus::kAccepted};
  }

 private:
  std::size_t left_;
};

// A label counts as printed only when every byte of it was taken.
TEST(LabelsReport, ALabelWhoseBytesDidNotAllArriveIsNotCountedAsPrinted) {
  NoBoundary boundary;
  pc::PrinterPort port(boundary, std::make_unique<FillingPrinter>(10));
  port.Write("set-up");  // taken
  port.Write("LABEL");   // 4 of 5 bytes taken
  port.LabelPrinted();
  port.Write("AGAIN");
  port.LabelPrinted();
  EXPECT_EQ(app::LabelsReport(port, std::nullopt),
            "0 labels printed to f; 2 labels (6 bytes) did not reach it");

  pc::PrinterPort fine(boundary, std::make_unique<FillingPrinter>(100));
  fine.Write("LABEL");
  fine.LabelPrinted();
  EXPECT_EQ(app::LabelsReport(fine, std::nullopt), "1 label printed to f");
}

// A printer file is the printer: every run appends to it, so the report says
// what it holds now, counted as the printer reads it (a label is a page that
// carries print; the set-up and feeds are none).
TEST(LabelsReport, APrinterFileSaysHowManyLabelsItNowHolds) {
  test::TempDir dir;
  const std::string path = dir / "lpt1.prn";
  pc::FilePrinter file(path);
  EXPECT_EQ(app::LabelsAlreadyThere(file), 0u) << "not there yet";
  test::WriteFile(path,
                  "\x1B@\x1B"
                  "C\x10"
                  "ONE\r\n\f"
                  "TWO\r\n\f"
                  "\x1B@\n\n\f");
  const std::optional<std::uint64_t> before = app::LabelsAlreadyThere(file);
  EXPECT_EQ(before, 2u);
  EXPECT_EQ(app::LabelsReport(1, {}, file, before),
            "1 label appended to " + path + " (now 3 labels)");
  // A file for an LQ printer is read again as one from its start, where the
  // reading as an FX printer met the first LQ command.
  test::WriteFile(path,
                  "\x1B@ONE\r\n\f"
                  "\x1Br\x01TWO\r\n\f"
                  "THREE\r\n\f");
  EXPECT_EQ(app::LabelsAlreadyThere(file), 3u);
  EXPECT_EQ(app::LabelsAlreadyThere(NamedPrinter("lp:Epson")), std::nullopt);
  EXPECT_EQ(app::LabelsAlreadyThere(pc::FilePrinter("/dev/stdout")), std::nullopt);
}

}  // namespace
}  // namespace vep
