// What printer writes cost: a label's worth of control sequences and text
// lines, written whole as the port writes them, against the same bytes one
// write at a time as the port once wrote them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/device_printer.h"
#include "host/file_printer.h"

namespace {

// The writes of one label: a control sequence before each of its text lines.
std::vector<std::string> LabelWrites() {
  std::vector<std::string> writes;
  for (int line = 0; line < 24; ++line) {
    writes.push_back("\x1b\x33\x18");
    writes.push_back(std::string(42, static_cast<char>('A' + line % 26)) + "\r\n");
  }
  writes.push_back("\f\r\n");
  return writes;
}

std::size_t Bytes(const std::vector<std::string>& writes) {
  std::size_t n = 0;
  for (const std::string& w : writes) n += w.size();
  return n;
}

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/vep-printer-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A reader that takes whatever reaches the FIFO, as a printer would.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) std::abort();
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    thread_ = std::thread([this] {
      char buf[65536];
      while (!stop_) {
        if (::read(fd_, buf, sizeof buf) <= 0) std::this_thread::yield();
      }
    });
  }
  ~FifoReader() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }

 private:
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void WriteLabels(benchmark::State& state, pc::PrinterSink& printer, bool byte_by_byte) {
  const std::vector<std::string> writes = LabelWrites();
  for (auto _ : state) {
    for (const std::string& w : writes) {
      if (byte_by_byte) {
        for (char c : w) benchmark::DoNotOptimize(printer.Write(std::string_view(&c, 1)));
      } else {
        benchmark::DoNotOptimize(printer.Write(w));
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Bytes(writes)));
  state.SetLabel("one label per iteration");
}

void BM_FileLabel(benchmark::State& state) {
  TempFolder dir;
  pc::FilePrinter printer(dir / "lpt1.prn");
  WriteLabels(state, printer, state.range(0) != 0);
}
BENCHMARK(BM_FileLabel)->ArgName("byte_by_byte")->Arg(0)->Arg(1);

void BM_FifoLabel(benchmark::State& state) {
  TempFolder dir;
  FifoReader reader(dir / "lp0");
  pc::DevicePrinter printer(dir / "lp0", 5.0);
  WriteLabels(state, printer, state.range(0) != 0);
}
BENCHMARK(BM_FifoLabel)->ArgName("byte_by_byte")->Arg(0)->Arg(1);

}  // namespace
