#include "images/dsk_process.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "images/dsk_protocol.h"
#include "images/dsk_reader_process.h"
#include "images/image_source.h"

namespace pc {

namespace {

// Far longer than libdsk takes to open any diskette, or to read 64 KB of
// one or close it, on a busy machine; a reader that takes longer is stuck on
// a damaged image, and the user waits no longer for it.
constexpr double kSecondsToOpen = 1.0;
constexpr double kSecondsToRead = 0.5;

// What the reading process says of an image, as far as the program can
// check it: libdsk may have been led astray.
bool Plausible(const DskAnswer& image, std::uint32_t asked) {
  return image.sector_bytes > 0 && image.sector_bytes <= kMaxDskReadBytes && image.sectors > 0 &&
         image.sectors <= kMaxMemoryImageBytes / image.sector_bytes && image.count <= asked &&
         image.count <= image.sectors && image.count <= kMaxDskReadBytes / image.sector_bytes &&
         image.readable <= image.count;
}

DskOutcome OutcomeOf(Asked asked) {
  switch (asked) {
    case Asked::kEnding:
      return DskOutcome::kEnding;
    case Asked::kStopped:
      return DskOutcome::kStopped;
    default:
      return DskOutcome::kHung;
  }
}

// One reading process, started when first needed. Its mutex keeps each
// request and its answer together: threads may share the process.
class DskProcess {
 public:
  DskOpened Open(int fd, const char* type, std::uint32_t sectors, std::vector<std::uint8_t>& first,
                 const ReadWatch& watch) {
    const std::lock_guard lock(mutex_);
    DskOpened opened;
    DskRequest request;
    request.op = DskOp::kOpen;
    request.count = sectors;
    std::strncpy(request.type, type, sizeof request.type - 1);
    DskAnswer answer;
    Asked asked = Asked::kGone;
    // A reader that has gone since its last answer (killed, say) is started
    // again; the image is not to blame.
    for (int attempt = 0; attempt < 2 && asked == Asked::kGone; ++attempt) {
      asked = Started(opened.why);
      if (asked == Asked::kFailed) {
        opened.outcome = DskOutcome::kUnreadable;
        return opened;
      }
      if (asked == Asked::kAnswered) {
        asked = reader_.Ask(request, fd, answer, kSecondsToOpen, watch);
      }
    }
    if (asked != Asked::kAnswered) {
      opened.outcome = OutcomeOf(asked);
      return opened;
    }
    if (answer.status == DskStatus::kNoGeometry) opened.outcome = DskOutcome::kNoGeometry;
    if (answer.status != DskStatus::kDone) return opened;
    if (!Plausible(answer, sectors)) {
      reader_.End();
      opened.outcome = DskOutcome::kHung;  // led astray
      return opened;
    }
    first.assign(reader_.Sectors(),
                 reader_.Sectors() + std::size_t{answer.readable} * answer.sector_bytes);
    opened = {DskOutcome::kOpened, DskHandle{0, start_, answer.image},
              answer.sectors,      answer.sector_bytes,
              answer.readable,     ""};
    return opened;
  }

  DskRead Read(const DskHandle& handle, std::uint64_t first, std::uint32_t count, void* buffer,
               std::size_t bytes, const ReadWatch& watch) {
    // The sectors come through the shared memory, which holds no more.
    if (bytes > kMaxDskReadBytes) return DskRead::kFailed;
    const std::lock_guard lock(mutex_);
    if (!reader_.Running() || handle.start != start_) return DskRead::kGone;
    DskRequest request;
    request.op = DskOp::kRead;
    request.image = handle.image;
    request.first = first;
    request.count = count;
    DskAnswer answer;
    switch (reader_.Ask(request, -1, answer, kSecondsToRead, watch)) {
      case Asked::kAnswered:
        break;
      case Asked::kGone:
        return DskRead::kGone;  // ended from outside, not by this read
      case Asked::kEnding:
        return DskRead::kEnding;
      case Asked::kStopped:
        return DskRead::kStopped;
      case Asked::kFailed:
        return DskRead::kFailed;
    }
    if (answer.status != DskStatus::kDone || answer.count != count || answer.readable > count) {
      return DskRead::kFailed;
    }
    if (answer.readable < count) return DskRead::kUnreadable;
    std::memcpy(buffer, reader_.Sectors(), bytes);
    return DskRead::kDone;
  }

  bool Close(const DskHandle& handle) {
    const std::lock_guard lock(mutex_);
    if (!reader_.Running() || handle.start != start_) return true;
    DskRequest request;
    request.op = DskOp::kClose;
    request.image = handle.image;
    DskAnswer answer;
    return reader_.Ask(request, -1, answer, kSecondsToRead) != Asked::kFailed;
  }

  void End() {
    const std::lock_guard lock(mutex_);
    reader_.End();
  }

  void Keep(int fd) {
    const std::lock_guard lock(mutex_);
    if (spare_ >= 0) ::close(spare_);
    spare_ = fd;
  }

  int Take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(spare_, -1);
  }

 private:
  // A reader ready for requests: kAnswered; or why there is none.
  Asked Started(std::string& why) {
    if (reader_.Running()) return Asked::kAnswered;
    const Asked started = reader_.Start(why);
    if (started == Asked::kAnswered) ++start_;
    return started;
  }

  std::mutex mutex_;
  DskReaderProcess reader_;
  std::uint32_t start_ = 0;  // counts the reader's starts
  int spare_ = -1;           // the memory file of an image closed
};

// The reading processes, one for each thread that opens images while there
// are no more such threads than cores: libdsk unpacks an image for as long
// as the program then reads it, so one process for the batch's parts would
// make them wait for each other.
class DskProcesses {
 public:
  static inline std::atomic<bool> made = false;

  static DskProcesses& Get() {
    static DskProcesses& all = Made();  // lives while images do, to the end
    return all;
  }

  DskOpened Open(int fd, const char* type, std::uint32_t sectors, std::vector<std::uint8_t>& first,
                 const ReadWatch& watch) {
    const std::uint32_t mine = Mine();
    DskOpened answer = processes_[mine].Open(fd, type, sectors, first, watch);
    answer.handle.process = mine;
    return answer;
  }

  DskRead Read(const DskHandle& handle, std::uint64_t first, std::uint32_t count, void* buffer,
               std::size_t bytes, const ReadWatch& watch) {
    if (handle.process >= count_) return DskRead::kFailed;
    return processes_[handle.process].Read(handle, first, count, buffer, bytes, watch);
  }

  bool Close(const DskHandle& handle) {
    return handle.process >= count_ || processes_[handle.process].Close(handle);
  }

  void End() {
    for (std::uint32_t p = 0; p < count_; ++p) processes_[p].End();
  }

  void Keep(int fd) { processes_[Mine()].Keep(fd); }
  int Take() { return processes_[Mine()].Take(); }

 private:
  static DskProcesses& Made() {
    auto* all = new DskProcesses;
    std::atexit(EndDskReaders);
    made = true;
    return *all;
  }

  // The calling thread's process.
  std::uint32_t Mine() {
    thread_local const std::uint32_t mine = next_++ % count_;
    return mine;
  }

  const std::uint32_t count_ = std::max(1u, std::thread::hardware_concurrency());
  const std::unique_ptr<DskProcess[]> processes_ = std::make_unique<DskProcess[]>(count_);
  std::atomic<std::uint32_t> next_ = 0;
};

}  // namespace

DskOpened OpenInDskProcess(int fd, const char* type, std::uint32_t sectors,
                           std::vector<std::uint8_t>& first, const ReadWatch& watch) {
  return DskProcesses::Get().Open(fd, type, sectors, first, watch);
}

DskRead ReadInDskProcess(const DskHandle& handle, std::uint64_t first, std::uint32_t count,
                         void* buffer, std::size_t bytes, const ReadWatch& watch) {
  return DskProcesses::Get().Read(handle, first, count, buffer, bytes, watch);
}

bool CloseInDskProcess(const DskHandle& handle) { return DskProcesses::Get().Close(handle); }

// The image's reader has closed it or is gone: it reads the file no more.
void KeepDskFile(int fd) {
  if (fd >= 0) DskProcesses::Get().Keep(fd);
}

int TakeDskFile() { return DskProcesses::Get().Take(); }

void EndDskReaders() {
  if (DskProcesses::made) DskProcesses::Get().End();
}

}  // namespace pc
