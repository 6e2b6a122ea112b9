// Walking whole diskettes: a 1.44 MB image of 700 files in 50 directories and
// a folder tree of 20,000 files, through the volumes and through the DOS
// searches the survey makes (four per directory).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "images/file_source.h"
#include "images/read_ahead.h"
#include "media/fat_volume.h"
#include "media/folder_volume.h"
#include "media/short_name.h"
#include "pc/clock.h"
#include "pc/dos.h"

namespace {

namespace fs = std::filesystem;

// Hands the command to the shell, so wildcards such as the one in MakeImage are expanded there.
// Output is thrown away; a status other than 0 is the only sign of failure and becomes an
// exception that names the command.
void Run(const std::string& command) {
  if (std::system(("MTOOLS_SKIP_CHECK=1 " + command + " >/dev/null 2>&1").c_str()) != 0) {
    throw std::runtime_error("failed: " + command);
  }
}

// The sample trees, made once and removed at exit.
class Samples {
 public:
  // mkdtemp overwrites the six X's in place, hence the writable data(). root_ has to be set before
  // the two Make calls, since both build their paths from it.
  Samples() {
    std::string pattern = (fs::temp_directory_path() / "vep-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    MakeImage();
    MakeFolder();
  }
  ~Samples() { fs::remove_all(root_); }

  std::string image() const { return root_ / "disk.img"; }
  std::string folder() const { return root_ / "tree"; }

 private:
  void MakeImage() {
    const std::string stage = root_ / "stage";
    fs::create_directory(stage);
    // Fourteen names, with the "." and ".." entries, fill 16 directory entries of 32 bytes, or 512
    // bytes: one sector for each directory. The names fit 8.3 as they are, and the one-byte
    // content gives each file a cluster of its own.
    for (int f = 0; f < 14; ++f) std::ofstream(stage + "/FILE" + std::to_string(f) + ".TXT") << "x";
    // The size is in blocks of 1,024 bytes: 1440 of them make 1,474,560 bytes.
    Run("mkfs.fat -C " + image() + " 1440");
    for (int d = 0; d < 50; ++d) {
      const std::string dir = "::/DIR" + std::to_string(d);
      Run("mmd -i " + image() + " " + dir);
      Run("mcopy -i " + image() + " " + stage + "/* " + dir);
    }
  }
  void MakeFolder() {
    // Dated an hour back, as a tree that has been there a while.
    const auto then = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (int d = 0; d < 100; ++d) {
      const fs::path dir = folder() + "/Folder number " + std::to_string(d);
      fs::create_directories(dir);
      // The temporary stream creates an empty file and closes it at once. 100 folders of 200 make
      // the 20,000 files, under names too long for 8.3.
      for (int f = 0; f < 200; ++f) std::ofstream(dir / ("Document " + std::to_string(f) + ".txt"));
      // Set after the files are made, because creating an entry brings the directory's own time up
      // to now. The top folder is dated last for the same reason.
      fs::last_write_time(dir, then);
    }
    fs::last_write_time(folder(), then);
  }

  fs::path root_;
};

// The first call builds both trees. The benchmarks call it ahead of their timed loops, so that
// work stays out of the figures.
const Samples& TheSamples() {
  static const Samples samples;
  return samples;
}

// Counts the files below dir, leaving out directories and volume labels. One path object serves
// the whole recursion: a name is pushed before descending and popped after, so the caller gets dir
// back unchanged. A directory that cannot be listed counts as 0.
int WalkVolume(pc::Volume& volume, pc::VolumePath& dir) {
  const auto entries = volume.List(dir);
  if (!entries) return 0;
  int files = 0;
  for (const pc::DirEntry& e : *entries) {
    // Dot entries must not be entered: "." and ".." lead back to the directory itself and its
    // parent, and the walk would not end.
    if (!(e.attributes & (pc::attr::kDirectory | pc::attr::kVolumeLabel))) {
      ++files;
    } else if ((e.attributes & pc::attr::kDirectory) && e.name[0] != '.') {
      dir.push_back(e.name);
      files += WalkVolume(volume, dir);
      dir.pop_back();
    }
  }
  return files;
}

// The survey's walk: one search of each directory's files and
// subdirectories, then each subdirectory entered by its absolute path.
int SurveyWalk(pc::Dos& dos, const std::string& path) {
  int files = 0;
  std::vector<std::string> dirs;
  // The pattern carries no path, so the search runs in the current directory. The caller must
  // already have changed to path, which serves only to build the names of the subdirectories.
  if (const auto matches = dos.FindAll("*.*", 0x10)) {
    for (const pc::DirEntry& entry : *matches->entries) {
      if (!matches->Takes(entry)) continue;
      const std::string name(pc::FoundName(entry).View());
      if ((entry.attributes & 0x10) == 0) {
        // The test above looks at the directory bit alone, so a hidden or read-only file counts
        // too. A directory needs exactly 0x10: a hidden one, 0x12, is neither counted nor entered.
        ++files;
      } else if (entry.attributes == 0x10 && name[0] != '.') {
        dirs.push_back(name);
      }
    }
  }
  // Directories are entered only once this one's matches are used up, as each change moves the
  // current directory. With path "" and name DIR0 the target is \DIR0; being absolute, it needs no
  // step back up between siblings.
  for (const std::string& name : dirs) {
    if (dos.ChangeDirectory(path + "\\" + name)) files += SurveyWalk(dos, path + "\\" + name);
  }
  return files;
}

void BM_FatVolumeWalk(benchmark::State& state) {
  const std::string image = TheSamples().image();
  for (auto _ : state) {
    // Opened anew in each iteration, so the time includes opening the volume and nothing read
    // ahead carries over.
    auto volume = pc::FatVolume::Open(
        std::make_unique<pc::ReadAhead>(pc::FileSource::Open(image).Take(), pc::kFileReadAhead));
    pc::VolumePath root;
    benchmark::DoNotOptimize(WalkVolume(*volume, root));
  }
}
BENCHMARK(BM_FatVolumeWalk)->Unit(benchmark::kMillisecond);

void BM_FolderVolumeWalk(benchmark::State& state) {
  const std::string folder = TheSamples().folder();
  for (auto _ : state) {
    auto volume = pc::FolderVolume::Open(folder);
    pc::VolumePath root;
    benchmark::DoNotOptimize(WalkVolume(*volume, root));
  }
}
BENCHMARK(BM_FolderVolumeWalk)->Unit(benchmark::kMillisecond);

void BM_SurveyWalk(benchmark::State& state, bool folder) {
  const std::string path = folder ? TheSamples().folder() : TheSamples().image();
  pc::VirtualClock clock;
  for (auto _ : state) {
    // A new Dos for each iteration keeps one walk from profiting from what the last one left in
    // it.
    pc::Dos dos(clock, {path, "", ""});
    dos.SelectDrive(pc::Dos::kDriveA);
    benchmark::DoNotOptimize(SurveyWalk(dos, ""));
  }
}
BENCHMARK_CAPTURE(BM_SurveyWalk, Image, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SurveyWalk, Folder, true)->Unit(benchmark::kMillisecond);

}  // namespace
