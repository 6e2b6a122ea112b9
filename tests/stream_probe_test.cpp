#include "escp/stream_probe.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "escp/escp_interpreter.h"
#include "support/bytes.h"
#include "support/printer_codes.h"

namespace vep::escp {
namespace {

using test::Bytes;

const std::string kEsc = "\x1B";

// What a page of a stream holds: its length and how many characters.
using PageShape = std::pair<int, std::size_t>;

std::vector<PageShape> Shapes(EscpInterpreter& interpreter) {
  interpreter.Finish();
  std::vector<PageShape> shapes;
  while (std::optional<Page> page = interpreter.TakePage()) {
    shapes.emplace_back(page->length, page->glyphs.size() + page->dropped);
  }
  return shapes;
}

// The pages as they are drawn: each byte in turn, every glyph kept.
std::vector<PageShape> DrawnPages(std::string_view stream, PrinterModel model) {
  EscpInterpreter interpreter(model);
  for (char c : stream) interpreter.Put(static_cast<std::uint8_t>(c));
  return Shapes(interpreter);
}

// The pages counted only, the stream given in two parts cut at cut.
std::vector<PageShape> CountedPages(std::string_view stream, PrinterModel model, std::size_t cut) {
  EscpInterpreter interpreter(model, EscpInterpreter::Keep::kCount);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());
  interpreter.Put(std::span(bytes, cut));
  interpreter.Put(std::span(bytes + cut, stream.size() - cut));
  return Shapes(interpreter);
}

long PagesWithPrint(const std::vector<PageShape>& pages) {
  long labels = 0;
  for (const PageShape& page : pages) labels += page.second > 0;
  return labels;
}

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// A label as the program prints it: set-up, title, text lines, form feed.
std::string Label(const std::string& title) {
  return test::PrinterSetUp(16, 12) + test::kFxTextMode + test::kTitleOn + title + "\r\n" +
         test::Code(DoubleStrikeOff) + test::Code(DoubleWidthOff) + "Files 20  Bytes: 17,325\r\n" +
         test::Code(CondensedOn) + std::string(30, '\xDB') + "\r\n" + test::kFormFeed;
}

struct Case {
  std::string name;
  std::string stream;
};

// Streams of every kind the interpreter meets: commands with parameters and
// data, widths and wrapped lines, spacing, page lengths, feeds, colours (an
// LQ stream), a page overprinted past its glyphs, broken tails, labels.
std::vector<Case> Streams() {
  return {
      {"empty", ""},
      {"unknown and data commands",
       kEsc + "zA" + kEsc + "EA" + kEsc + "F" + kEsc + "W" + Bytes({1}) + "A" + kEsc + "x" + kEsc +
           "A" + kEsc + "$" + Bytes({10, 0}) + "A" + kEsc + "K" + Bytes({3, 0}) + "xyzA" + kEsc +
           "^" + Bytes({0, 2, 0}) + "wxyzA" + kEsc + "D" + Bytes({8, 16, 24, 0}) + "A" + kEsc +
           "b" + Bytes({1, 8, 16, 0}) + "A" + kEsc + "&" + Bytes({0, 'x', 'y'}) +
           std::string(24, 'q') + "A" + Bytes({0, 7, 8, 9, 11, 24, 127}) + "A"},
      {"graphics of 256 columns", kEsc + "K" + Bytes({0, 1}) + std::string(256, 'x') + "A\x0C"},
      {"LQ graphics and characters", kEsc + "*" + Bytes({39, 2, 0}) + "xyzxyzA" + kEsc + "(U" +
                                         Bytes({1, 0, 10}) + "A" + kEsc + "&" +
                                         Bytes({0, 'x', 'y'}) + Bytes({0, 2, 0}) + "qqqqqq" +
                                         Bytes({0, 1, 0}) + "qqqA" + kEsc + "r" + Bytes({1}) + "B"},
      {"widths",
       "AB\x0F"
       "AB\x12"
       "C" +
           kEsc +
           "\x0F"
           "A\x0E"
           "A\x14"
           "B\x0E"
           "A\r\nB\x0F\x0E"
           "A\rB" +
           kEsc +
           "\x0E"
           "A"},
      {"lines that wrap", std::string(81, 'A') + "\r\n\x0E" + std::string(60, 'B') + "\r\n\x0F" +
                              std::string(300, 'C') + "\x0E" + std::string(50, 'D')},
      {"wrapping across pages", kEsc + "0" + kEsc + "C" + Bytes({2}) + std::string(500, 'W') +
                                    "\x0E" + std::string(30, 'D') + "\x0F\x0E" +
                                    std::string(40, 'C')},
      {"line spacing", kEsc + "3" + Bytes({18}) + "A\r\n\r\nB\nC" + kEsc + "A" + Bytes({9}) +
                           "D\n" + kEsc + "1E" + kEsc + "2F"},
      {"scripts and attributes", kEsc + "S" + Bytes({1}) + "A" + kEsc + "S0B" + kEsc + "T" + kEsc +
                                     "GC" + kEsc + "HD" + kEsc + "@F"},
      {"form feeds and blank labels",
       kEsc + "0" + kEsc + "C" + Bytes({16}) + "A\r\n\x0C\r\nB\x0C\x0C\x0C\r\n\r\n"},
      {"page lengths", kEsc + "3" + Bytes({12}) + "\n" + kEsc + "C" + Bytes({36}) + "A\x0C" + kEsc +
                           "C" + Bytes({0, 3}) + "B" + kEsc + "C" + Bytes({0, 23}) + "C"},
      {"feeds past the page end", kEsc + "0" + kEsc + "C" + Bytes({2}) + "\n\n\nA\n\n\n\n\nB"},
      {"skip over perforation", kEsc + "0" + kEsc + "C" + Bytes({4}) + kEsc + "N" + Bytes({1}) +
                                    "\n\n\nA\n\n\nB" + kEsc + "O\n\n\nC"},
      {"forward and reverse feeds", kEsc + "J" + Bytes({30}) + "A" + kEsc + "j" + Bytes({12}) +
                                        "B" + kEsc + "j" + Bytes({200}) + "C" + kEsc + "J" +
                                        Bytes({255}) + kEsc + "J" + Bytes({255}) + "D"},
      {"colours",
       kEsc + "r" + Bytes({1}) + "C\x0C" + kEsc + "r5D\x0C" + kEsc + "r" + Bytes({7}) + "E\x0C"},
      {"overprinted past the glyphs a page keeps",
       kEsc + "3" + Bytes({0}) + std::string(kMaxGlyphsPerPage + 5, 'A') + "\x0C" + "B"},
      {"broken escape", "AB" + kEsc},
      {"broken graphics", "AB" + kEsc + "K" + Bytes({255, 255}) + "xyz"},
      {"broken page length", "AB" + kEsc + "C"},
      {"broken tab list", "AB" + kEsc + "D" + Bytes({8, 16})},
      {"set-up and a fed line", test::PrinterSetUp(16, 12) + test::PrinterSetUp(16, 2) + kEsc +
                                    "3" + Bytes({8}) + "\r\nA\x0C\r\n"},
      {"a printer file of two labels and a reset",
       kEsc + "@" + kEsc + "C\x10" + "ONE\r\n\f" + "TWO\r\n\f" + kEsc + "@\n\n\f"},
      {"an LQ file", kEsc + "@ONE\r\n\f" + kEsc + "r" + Bytes({1}) + "TWO\r\n\f" + "THREE\r\n\f"},
      {"labels", Repeated(Label("<- Unnamed Disk ->"), 3)},
      {"labels past a block of the file", Repeated(Label("BENCH"), 1000)},
  };
}

// Counting keeps each page as drawing does, however the stream is cut: a
// short one at every byte, a long one every 997 bytes.
TEST(StreamProbe, CountingLaysOutThePagesAsDrawingDoes) {
  for (const Case& c : Streams()) {
    const std::size_t step = c.stream.size() > 2000 ? 997 : 1;
    for (PrinterModel model : {PrinterModel::kFx, PrinterModel::kLq}) {
      const std::vector<PageShape> drawn = DrawnPages(c.stream, model);
      for (std::size_t cut = 0; cut <= c.stream.size(); cut += step) {
        ASSERT_EQ(CountedPages(c.stream, model, cut), drawn) << c.name << ", cut at " << cut;
      }
    }
  }
}

// The labels of a printer file that holds the stream.
long CountLabelsOf(const std::string& stream) {
  const int fd = ::memfd_create("printer-file", 0);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::write(fd, stream.data(), stream.size()), static_cast<ssize_t>(stream.size()));
  const long labels = CountLabels(fd);
  ::close(fd);
  return labels;
}

// A printer file's labels: the pages that carry print, read as the printer
// it is for (LQ where it holds an LQ command) would draw them.
TEST(StreamProbe, CountsThePagesWithPrintAsTheyAreDrawn) {
  for (const Case& c : Streams()) {
    std::istringstream probe(c.stream);
    const PrinterModel model = UsesLqCommands(probe) ? PrinterModel::kLq : PrinterModel::kFx;
    EXPECT_EQ(CountLabelsOf(c.stream), PagesWithPrint(DrawnPages(c.stream, model))) << c.name;
  }
}

TEST(StreamProbe, KnownCounts) {
  auto count = CountLabelsOf;
  EXPECT_EQ(count(""), 0);
  const std::string labels = Repeated(Label("BENCH"), 1000);
  ASSERT_GT(labels.size(), std::size_t{1} << 16) << "read in more than one block";
  EXPECT_EQ(count(labels), 1000);
  EXPECT_EQ(count(kEsc + "@ONE\r\n\f" + kEsc + "r" + Bytes({1}) + "TWO\r\n\f" + "THREE\r\n\f"), 3);
  EXPECT_EQ(count(kEsc + "3" + Bytes({0}) + std::string(kMaxGlyphsPerPage + 5, 'A')), 1);
}

}  // namespace
}  // namespace vep::escp
