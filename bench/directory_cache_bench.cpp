// The directory cache under the survey's walk: folders whose root holds N
// empty folders or N files, walked through the DOS searches the survey makes
// (four per directory, then each subdirectory entered by its absolute path).
// The cost should grow as N: the fitted complexity is printed as well.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/dos.h"

namespace {

namespace fs = std::filesystem;

// Sample folders, made on first use and removed at exit.
class Samples {
 public:
  Samples() {
    std::string pattern = (fs::temp_directory_path() / "vep-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~Samples() { fs::remove_all(root_); }

  std::string Folder(bool directories, int n) {
    const std::string path = root_ / ((directories ? "dirs" : "files") + std::to_string(n));
    if (made_.try_emplace(path, true).second) {
      fs::create_directory(path);
      for (int i = 0; i < n; ++i) {
        const std::string name = path + "/E" + std::to_string(i);
        if (directories) {
          fs::create_directory(name);
        } else {
          ::close(::open(name.c_str(), O_CREAT | O_WRONLY, 0644));
        }
      }
    }
    return path;
  }

 private:
  fs::path root_;
  std::map<std::string, bool> made_;
};

Samples& TheSamples() {
  static Samples samples;
  return samples;
}

int SurveyWalk(pc::Dos& dos, const std::string& path) {
  pc::TransferArea area{};
  dos.SetTransferArea(&area);
  int entries = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (bool ok = dos.FindFirst("*.*", 0); ok; ok = dos.FindNext()) entries += pass;
  }
  std::vector<std::string> dirs;
  for (int pass = 0; pass < 2; ++pass) {
    for (bool ok = dos.FindFirst("*.*", 0x10); ok; ok = dos.FindNext()) {
      const pc::Found found = pc::GetFound(area);
      if (pass == 1 && found.attributes == 0x10 && found.name[0] != '.') dirs.push_back(found.name);
    }
  }
  dos.SetTransferArea(nullptr);
  for (const std::string& name : dirs) {
    if (dos.ChangeDirectory(path + "\\" + name)) entries += 1 + SurveyWalk(dos, path + "\\" + name);
  }
  return entries;
}

void BM_WalkFolder(benchmark::State& state, bool directories) {
  const std::string folder = TheSamples().Folder(directories, static_cast<int>(state.range(0)));
  pc::VirtualClock clock;
  for (auto _ : state) {
    pc::Dos dos(clock, {folder, "", folder});
    dos.SelectDrive(pc::Dos::kDriveA);
    benchmark::DoNotOptimize(SurveyWalk(dos, ""));
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_WalkFolder, Directories, true)
    ->RangeMultiplier(2)
    ->Range(2048, 16384)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_WalkFolder, Files, false)
    ->RangeMultiplier(2)
    ->Range(25000, 200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
