// Labels drawn as PDF: 1,000 wraparound labels of 2 in. on Avery 5196 sheets,
// from the page model to the bytes of the document.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "escp/escp_interpreter.h"
#include "preview/mono_font.h"
#include "preview/pdf_pages.h"
#include "stock/catalogue.h"
#include "stock/glabels_templates.h"

namespace vep::preview {
namespace {

// Times RenderPdf alone: the label texts are joined into one ESC/P job, interpreted into pages and
// kept in memory before the timed loop starts. Stock and font are likewise prepared once, so an
// iteration turns the same 1,000 pages into a document and reads its size.
const std::string kEsc = "\x1B";

// ESC 3 counts in 1/216 in. and takes its argument as one raw byte, so units must lie within 0 to
// 255. 18 gives 1/12 in., 12 gives 1/18 in.
std::string Spacing(int units) { return kEsc + "3" + std::string(1, static_cast<char>(units)); }

// One label of logo, notes, files, the title and the summary, as the program prints it.
std::string Label(int number) {
  const std::string text_mode = Spacing(18) + kEsc + "S1";
  std::string label = Spacing(12) + kEsc + "S1\x0F\r\n\r\n";
  for (int i = 1; i <= 9; ++i) label += "  ***  SOFTWARE LIBRARY OF THE CLUB  ***  \r\n";
  label += "\r\n" + text_mode;
  for (int i = 1; i <= 3; ++i) label += "Note " + std::to_string(i) + ": games and tools\r\n";
  label += std::string(42, '\xC4') + "\r\n";
  // The literals are split after \xB3 because a following C would be read as another hex digit of
  // the escape.
  for (int i = 1; i <= 4; ++i)
    label +=
        "AUTOEXEC.BAT   \xB3"
        "CONFIG.SYS     \xB3"
        "COMMAND.COM\r\n";
  label += "\r\n" + text_mode + "03-15-1988           GAMES DISK " + std::to_string(number % 10) +
           "         *\r\n" + std::string(42, '\xC4') + "\r\n" + kEsc + "T\r\n";
  label += kEsc + "G\x0EGAMES DISK 1        *\r\n" + kEsc + "H\x14" + text_mode;
  label += "GAMES1     Files  37 Bytes:1,457,664 Total\r\n";
  label += "03-15-1988 Dirs    2         102,400 Free\r\n" + Spacing(12) + "\x12\x0C\r\n";
  return label;
}

std::vector<escp::Page> ThousandLabels() {
  escp::EscpInterpreter interpreter(escp::PrinterModel::kFx);
  // ESC C measures the form in lines of the current spacing, so ESC 0 (1/8 in.) must come first:
  // 16 lines x 1/8 in. = 2 in.
  std::string job = kEsc + "@" + kEsc + "0" + kEsc + "C\x10";
  for (int i = 1; i <= 1000; ++i) job += Label(i);
  for (char c : job) interpreter.Put(static_cast<std::uint8_t>(c));
  interpreter.Finish();
  std::vector<escp::Page> pages;
  while (std::optional<escp::Page> page = interpreter.TakePage()) pages.push_back(*page);
  return pages;
}

void BM_ThousandLabelsToPdf(benchmark::State& state) {
  const std::vector<escp::Page> pages = ThousandLabels();
  const stock::Stock stock =
      *stock::FindStock(stock::AllStocks(stock::kGlabelsTemplateDir), "Avery 5196");
  const MonoFont font("PDF");
  // Checked before the loop, so a wrong page count reports an error instead of a time.
  if (pages.size() != 1000) state.SkipWithError("the job is not 1,000 labels");
  for (auto _ : state) {
    benchmark::DoNotOptimize(RenderPdf(pages, stock, {}, 0, font).size());
  }
  state.counters["labels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * pages.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ThousandLabelsToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vep::preview
