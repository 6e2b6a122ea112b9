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
  int entries = 0;
  std::vector<std::string> dirs;
  if (const auto matches = dos.FindAll("*.*", 0x10)) {
    for (const pc::DirEntry& entry : *matches->entries) {
      if (!matches->Takes(entry)) continue;
      const std::string name(pc::FoundName(entry).View());
      if ((entry.attributes & 0x10) == 0) {
        ++entries;
      } else if (entry.attributes == 0x10 && name[0] != '.') {
        dirs.push_back(name);
      }
    }
  }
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
