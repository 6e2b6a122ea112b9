// The label preview on a print job of 100 wraparound labels of 2 in.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "escp/escp_interpreter.h"
#include "preview/console_font.h"
#include "preview/png_writer.h"
#include "preview/rasteriser.h"

namespace vep::preview {
namespace {

using escp::EscpInterpreter;

// Kept apart from the letter after it: in a literal "\x1BC" the C would be read as one more hex
// digit.
const std::string kEsc = "\x1B";

// ESC 3 sets the line spacing in 1/216 in., so 18 gives 1/12 in. The number travels as a single
// byte and must stay within 0 to 255.
std::string Spacing(int units) { return kEsc + "3" + std::string(1, static_cast<char>(units)); }

// Set-up for 2 in. labels, then 100 labels of logo, notes and files, each
// ended by a form feed and a line end, as the program prints them.
std::string MakeJob() {
  const std::string text_mode = Spacing(18) + kEsc + "S1";
  // The order matters: ESC C takes the page length in lines of the spacing then in force. ESC 0
  // has set 1/8 in., so 0x10 lines make 2 in.; the later spacing of 12 leaves that length alone.
  std::string job = kEsc + "O" + kEsc + "@" + kEsc + "0" + kEsc + "C\x10" + Spacing(12) + "\r\n" +
                    kEsc + "8" + text_mode;
  // A label has to fit its 432 units of 1/216 in. The line end before it takes 12, then come 12
  // lines of 12 and 15 lines of 18: 12 + 144 + 270 = 426. One more line of 18 would run over onto
  // a second page.
  for (int label = 1; label <= 100; ++label) {
    job += Spacing(12) + kEsc + "S1\x0F\r\n\r\n";
    for (int i = 1; i <= 9; ++i)
      job += "  ***  SOFTWARE LIBRARY OF THE CLUB  ***  " + std::string("\r\n");
    job += "\r\n" + text_mode;
    for (int i = 1; i <= 3; ++i)
      job += "Note " + std::to_string(i) + ": games and tools for the PC\r\n";
    job += std::string(42, '\xC4') + "\r\n";
    // The literals are split after \xB3 because the C of the next name would otherwise join the
    // hex escape.
    for (int i = 1; i <= 4; ++i)
      job +=
          "AUTOEXEC.BAT   \xB3"
          "CONFIG.SYS     \xB3"
          "COMMAND.COM\r\n";
    // The remainder keeps the number one digit wide, so the line is equally long on all the
    // labels; label 100 prints 0.
    job += "\r\n" + text_mode + "03-15-1988           GAMES DISK " + std::to_string(label % 10) +
           "         *\r\n" + std::string(42, '\xC4') + "\r\n" + kEsc + "T\r\n";
    job += kEsc +
           "G\x0E"
           "GAMES DISK 1        *\r\n" +
           kEsc + "H\x14" + text_mode;
    job += "GAMES1     Files  37 Bytes:1,457,664 Total\r\n";
    job += "03-15-1988 Dirs    2         102,400 Free\r\n";
    // 0x12 ends the condensed type that 0x0F began, and the form feed ends the page. The line end
    // after it puts the next label 12 units down, where the set-up put the first.
    job += Spacing(12) + "\x12\x0C\r\n";
  }
  return job;
}

// Feeds the job byte by byte and hands over each page as soon as the interpreter has it, so
// finished pages do not pile up. on_page gets a page that lives only until the next is taken.
// Returns the number of pages.
template <typename OnPage>
int RunJob(const std::string& job, OnPage on_page) {
  EscpInterpreter interpreter(PrinterModel::kFx);
  int pages = 0;
  for (char c : job) {
    // Where char is signed, the rule character 0xC4 would be -60; the cast makes it 196 again.
    interpreter.Put(static_cast<std::uint8_t>(c));
    while (std::optional<Page> page = interpreter.TakePage()) {
      on_page(*page);
      ++pages;
    }
  }
  // Must come before the second loop, which collects what the interpreter gives up only at the end
  // of its input.
  interpreter.Finish();
  while (std::optional<Page> page = interpreter.TakePage()) {
    on_page(*page);
    ++pages;
  }
  return pages;
}

// Interpreting alone, with no drawing: the part of the time that the render benchmarks below also
// contain, since they run the whole job in their timed loops too.
void BM_InterpretJob(benchmark::State& state) {
  const std::string job = MakeJob();
  for (auto _ : state) {
    benchmark::DoNotOptimize(RunJob(job, [](const Page& page) { benchmark::DoNotOptimize(page); }));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * job.size()));
}
BENCHMARK(BM_InterpretJob)->Unit(benchmark::kMillisecond);

void BM_RenderJob(benchmark::State& state) {
  const std::string job = MakeJob();
  const PsfFont font = LoadConsoleFont();
  // Font and rasteriser are made once, ahead of the loop, so loading the font is not timed.
  Rasteriser rasteriser(font, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int pages = RunJob(job, [&](const Page& page) {
      Image image = rasteriser.Render(page);
      benchmark::DoNotOptimize(image.pixels.data());
    });
    // Guards the figure: a change to the job or the interpreter that splits or joins labels would
    // otherwise go unnoticed as a different amount of work.
    if (pages != 100) state.SkipWithError("the job is not 100 labels");
  }
}
BENCHMARK(BM_RenderJob)->Arg(72)->Arg(kDefaultDpi)->Arg(kMaxDpi)->Unit(benchmark::kMillisecond);

// As the PNG printer draws a label: in indexed colour.
void BM_RenderIndexedJob(benchmark::State& state) {
  const std::string job = MakeJob();
  const PsfFont font = LoadConsoleFont();
  Rasteriser rasteriser(font, kDefaultDpi);
  for (auto _ : state) {
    RunJob(job, [&](const Page& page) {
      const std::optional<IndexedImage> indexed = rasteriser.RenderIndexed(page);
      if (!indexed) state.SkipWithError("a label of more than 256 colours");
      benchmark::DoNotOptimize(indexed->indices.data());
    });
  }
}
BENCHMARK(BM_RenderIndexedJob)->Unit(benchmark::kMillisecond);

void BM_RenderAndEncodeJob(benchmark::State& state) {
  const std::string job = MakeJob();
  const PsfFont font = LoadConsoleFont();
  Rasteriser rasteriser(font, kDefaultDpi);
  for (auto _ : state) {
    RunJob(job, [&](const Page& page) {
      // As the PNG printer draws: in indexed colour, its rows deflated as
      // they are drawn, else in RGB.
      const std::optional<std::vector<std::uint8_t>> png = EncodePngAsDrawn(
          rasteriser.Width(), rasteriser.Height(page.length),
          [&](DrawnRows& drawn) { return rasteriser.RenderIndexed(page, &drawn); });
      // An empty png means that the page could not be encoded as it was drawn. It is then rendered
      // again in full and encoded from that, so such a page costs two drawings.
      benchmark::DoNotOptimize((png ? *png : EncodePng(rasteriser.Render(page))).size());
    });
  }
}
BENCHMARK(BM_RenderAndEncodeJob)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vep::preview
