// What a whole survey costs, without the screen: a full 1.44 MB diskette image
// of 700 files in 50 directories (also with the report --survey prints), and a
// folder tree of 20,000 files.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/survey_only.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "survey_bench: %s\n", what.c_str());
  std::exit(1);
}

void Shell(const std::string& command) {
  if (std::system(("MTOOLS_SKIP_CHECK=1 " + command + " >/dev/null").c_str()) != 0) {
    Fail("failed: " + command);
  }
}

std::string Numbered(const char* prefix, int n, int width) {
  std::string digits = std::to_string(n);
  return prefix + std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits;
}

// top directories under root with sub subdirectories each, every one of them
// holding files_each files of size bytes; the number of files made.
int MakeTree(const fs::path& root, int top, int sub, int files_each, std::size_t size) {
  int made = 0;
  const std::string content(size, 'x');
  for (int t = 1; t <= top; ++t) {
    for (int s = 0; s <= sub; ++s) {
      // s == 0 is the top directory itself.
      fs::path dir = root / Numbered("TOP", t, 2);
      if (s > 0) dir /= Numbered("SUB", s, 2);
      fs::create_directories(dir);
      for (int f = 0; f < files_each; ++f) {
        std::ofstream(dir / (Numbered("F", ++made, 5) + ".TXT")) << content;
      }
    }
  }
  return made;
}

// The diskette and the folder, made once for the whole run and removed at its end.
class Fixtures {
 public:
  static Fixtures& Get() {
    static Fixtures fixtures;
    return fixtures;
  }
  ~Fixtures() { fs::remove_all(root_); }

  std::string image;
  std::string folder;

 private:
  Fixtures() {
    std::string name = (fs::temp_directory_path() / "vep-survey-bench-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) Fail("cannot make a temporary directory");
    root_ = name;
    // 10 x 5 = 50 directories of 14 files: 700 files of 1,000 bytes.
    const fs::path stage = root_ / "stage";
    if (MakeTree(stage, 10, 4, 14, 1000) != 700) Fail("the diskette tree is wrong");
    image = (root_ / "disk.img").string();
    Shell("mkfs.fat -C -F 12 '" + image + "' 1440");
    for (const auto& top : fs::directory_iterator(stage)) {
      Shell("mcopy -s -i '" + image + "' '" + top.path().string() + "' ::/");
    }
    // 20 x 10 = 200 directories of 100 empty files.
    folder = (root_ / "folder").string();
    if (MakeTree(folder, 20, 9, 100, 0) != 20'000) Fail("the folder tree is wrong");
  }

  fs::path root_;
};

void Survey(benchmark::State& state, const std::string& drive_a, int files, int directories) {
  vep::app::HeadlessPc headless(drive_a, "");
  for (auto _ : state) {
    auto run = std::make_unique<vep::Run>(headless.pc(), "");
    if (!headless.Survey(*run, 'A')) Fail("the survey found nothing");
    if (run->summary.file_count != files || run->summary.directory_count != directories) {
      Fail("the survey counted " + std::to_string(run->summary.file_count) + " files and " +
           std::to_string(run->summary.directory_count) + " directories");
    }
    benchmark::DoNotOptimize(run->file_rows);
  }
  state.counters["files/s"] =
      benchmark::Counter(static_cast<double>(files), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SurveyDiskImage(benchmark::State& state) { Survey(state, Fixtures::Get().image, 700, 50); }
BENCHMARK(BM_SurveyDiskImage)->Unit(benchmark::kMillisecond);

// The survey with the report --survey prints: what the program does apart
// from its start.
void BM_SurveyReportDiskImage(benchmark::State& state) {
  vep::app::HeadlessPc headless(Fixtures::Get().image, "");
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto run = std::make_unique<vep::Run>(headless.pc(), "");
    if (!headless.Survey(*run, 'A')) Fail("the survey found nothing");
    const std::string report = vep::app::SurveyReport(*run);
    bytes = report.size();
    benchmark::DoNotOptimize(report.data());
  }
  state.counters["report bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SurveyReportDiskImage)->Unit(benchmark::kMillisecond);

void BM_SurveyFolderTree(benchmark::State& state) {
  Survey(state, Fixtures::Get().folder, 20'000, 200);
}
BENCHMARK(BM_SurveyFolderTree)->Unit(benchmark::kMillisecond);

}  // namespace
