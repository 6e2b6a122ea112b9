/*
 * Counts labels through a PrinterPort with a named dummy printer and checks the sentence
 * LabelsReport makes of the count and the name.
 */
#include "app/labels_report.h"

#include <gtest/gtest.h>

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
  return app::LabelsReport(port);
}

TEST(LabelsReport, SaysHowManyLabelsWentWhere) {
  EXPECT_EQ(ReportAfter(3, "lpt1.prn"), "3 labels printed to lpt1.prn");
  EXPECT_EQ(ReportAfter(1, "lp:Epson"), "1 label printed to lp:Epson");
  EXPECT_EQ(ReportAfter(0, "/dev/usb/lp0"), "0 labels printed to /dev/usb/lp0");
  // Byte 0x1B is octal 033: a name with a control byte comes back in shell quoting, the byte
  // spelled out between two plain quoted pieces.
  EXPECT_EQ(ReportAfter(2, "out\x1B[2J.prn"), "2 labels printed to 'out'$'\\033''[2J.prn'");
}

}  // namespace
}  // namespace vep
