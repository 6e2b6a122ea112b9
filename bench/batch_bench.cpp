// The batch on 200 floppy images with a printer that costs nothing, at 1, 2, 4
// and 8 jobs: what surveying and composing cost, apart from the printer's
// writes (bench/batch_speed.sh times the program with a printer file).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/options.h"

namespace {

namespace fs = std::filesystem;

// Times whole batch runs over 200 disk images at four job counts. The fixture singleton builds the
// images with mkfs.fat and mcopy, and BM_Batch passes their paths through the option parser, as a
// command line would, before the timed loop calls RunBatch once per iteration. Since the fixture
// and the parsing come before that loop, the figures leave out their cost. A failed tool, parse or
// batch ends the process through Fail, so no rate is reported for a broken run.
constexpr int kDisks = 200;

// std::exit still destroys finished statics, so a failure inside the timed loop removes the image
// folder too.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "batch_bench: %s\n", what.c_str());
  std::exit(1);
}

void Shell(const std::string& command) {
  if (std::system(("MTOOLS_SKIP_CHECK=1 " + command + " >/dev/null").c_str()) != 0) {
    Fail("failed: " + command);
  }
}

// 200 copies of one labelled image of 20 files in two directories with a
// notes file, made once and removed at the end.
class Fixtures {
 public:
  // Built on the first call and shared by the four job counts, so the images are made once per
  // process.
  static Fixtures& Get() {
    static Fixtures fixtures;
    return fixtures;
  }
  ~Fixtures() { fs::remove_all(root_); }
  const std::vector<std::string>& Disks() const { return disks_; }
  const std::string& Home() const { return home_; }

 private:
  Fixtures() {
    char pattern[] = "/tmp/vep-batch-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) Fail("no temporary folder");
    root_ = pattern;
    const fs::path stage = root_ / "stage";
    fs::create_directories(stage / "SRC");
    fs::create_directories(stage / "DOC");
    for (int i = 1; i <= 8; ++i) {
      std::ofstream(stage / ("PART" + std::to_string(i) + ".DAT")) << std::string(700 * i, 'p');
    }
    for (int i = 1; i <= 6; ++i) {
      std::ofstream(stage / "SRC" / ("MOD" + std::to_string(i) + ".C"))
          << std::string(300 * i, 'c');
    }
    for (int i = 1; i <= 5; ++i) {
      std::ofstream(stage / "DOC" / ("CH" + std::to_string(i) + ".TXT"))
          << std::string(90 * i, 't');
    }
    std::ofstream(stage / "THISDISK.TXT") << "Batch bench disk\r\nsecond line\r\n";
    const std::string first = (root_ / "disk1.img").string();
    Shell("mkfs.fat -C -F 12 -n BENCH '" + first + "' 1440");
    Shell("mcopy -s -i '" + first + "' '" + stage.string() + "'/* ::/");
    for (int n = 1; n <= kDisks; ++n) {
      const fs::path disk = root_ / ("disk" + std::to_string(n) + ".img");
      // Disk 1 is the formatted image itself, so 199 copies bring the list to 200.
      if (n > 1) fs::copy_file(first, disk);
      disks_.push_back(disk.string());
    }
    home_ = (root_ / "home").string();
    fs::create_directories(home_);
  }

  fs::path root_;
  std::vector<std::string> disks_;
  std::string home_;
};

void BM_Batch(benchmark::State& state) {
  const Fixtures& f = Fixtures::Get();
  std::vector<std::string> args = {"--batch", "--jobs=" + std::to_string(state.range(0))};
  args.insert(args.end(), f.Disks().begin(), f.Disks().end());
  const vep::app::OptionsResult parsed = vep::app::ParseOptions(args);
  if (!parsed.options) Fail(parsed.error);
  for (auto _ : state) {
    std::ostringstream progress;
    // The batch takes ownership of the printer, hence a new one per iteration.
    const int status = vep::app::RunBatch(*parsed.options, std::make_unique<pc::NullPrinter>(),
                                          progress, vep::app::BatchMachine{{1990, 1, 2}, f.Home()});
    if (status != 0) Fail("the batch failed:\n" + progress.str());
  }
  // Five iterations count as 5 x 200 = 1,000 labels, which the library divides by the elapsed
  // time.
  state.counters["labels/s"] = benchmark::Counter(static_cast<double>(kDisks * state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
// Real time is used because the CPU time of the benchmark's own thread would miss work done on
// other threads.
BENCHMARK(BM_Batch)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
