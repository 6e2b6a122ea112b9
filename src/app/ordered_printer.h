#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/printer_port.h"

namespace vep::app {

// One printer shared by the parts of a batch that run side by side: the bytes
// reach it in the order of the parts, as one program making all the labels in
// turn would send them. The part whose turn it is writes straight through; the
// others are held until their turn. Each part's program starts with its own
// printer set-up, which reaches the printer only where one program would have
// sent it too: in the first part, and after a disk that holds nothing (the
// program starts afresh then). A sink that takes writes joined (a file) gets
// them 64 KB at a time, or what a part has left at its end, the ends of the
// print jobs among them told after the call that held them.
class OrderedPrinter {
 public:
  // done(part, refused) runs, in order, when a part's bytes have all gone
  // out; refused[disk] counts the bytes of a disk (counted over the whole
  // batch) that the printer refused when they were sent on later, a refused
  // byte ending its write as at the port.
  using Done = std::function<void(int, const std::vector<std::uint64_t>&)>;
  OrderedPrinter(pc::PrinterSink& sink, int parts, Done done);

  // The printer of a part's program. It must not outlive this one.
  std::unique_ptr<pc::PrinterSink> PartSink(int part);

  // The part has started on its first disk: what came before is its set-up.
  void FirstDiskStarts(int part);
  // The part has moved on to disk (counted over the whole batch).
  void DiskStarts(int part, int disk);
  // The part is over; restarts says whether the program would start afresh
  // before the next disk (its last disk held nothing).
  void PartEnds(int part, bool restarts);

 private:
  class Sink;
  // Writes (one, or several joined), or the end of a print job. Joined
  // writes count the jobs that ended among them instead.
  struct Event {
    enum class Kind { kWrite, kEndJob } kind;
    std::string bytes{};
    std::vector<std::size_t> ends{};  // where each write joined in bytes ends
    std::vector<int> disks{};         // the disk of each write
    int jobs_ended = 0;
  };
  // A part's bytes are held or written under its own lock, so that parts
  // that are not the printer's do not wait for it.
  struct Part {
    std::mutex mutex;
    std::vector<Event> setup;
    std::vector<Event> held;
    // Writes joined and not sent yet, while it is the printer's part.
    Event pending{Event::Kind::kWrite};
    int disk = 0;  // the disk it is on
    // Bytes the printer refused of the part's disks while it was the
    // printer's: (disk, count).
    std::vector<std::pair<int, std::uint64_t>> refused;
    bool started = false;
    bool ended = false;
    bool restarts = false;
  };

  pc::PrinterWrite Write(int part, std::string_view bytes);
  void EndJob(int part);
  Part& PartOf(int part) { return parts_[static_cast<std::size_t>(part)]; }
  bool Direct(int part) const { return part == turn_.load(); }
  // With the part's lock held.
  void Hold(Part& part, std::string_view bytes);
  void HoldEndJob(Part& part);
  void SendPending(Part& part);
  // With both locks held.
  void SendHeld(const std::vector<Event>& events);
  // Hands the writes to the sink, then ends their jobs; refused(disk, bytes)
  // for each write that was refused bytes.
  void Send(const Event& writes, const std::function<void(int, std::uint64_t)>& refused);
  // Adds a write to writes, the last of events or a new one.
  void Join(std::vector<Event>& events, std::string_view bytes, int disk) const;
  // With the printer's lock held; the bytes sent are handed back to be freed
  // once it is let go.
  void Advance(std::vector<std::vector<Event>>& sent);
  void Refuse(int disk, std::uint64_t bytes);

  pc::PrinterSink& sink_;
  const bool joins_;  // the sink takes writes joined
  Done done_;
  std::mutex mutex_;  // of the order, the counts, and the sink while held bytes go
  std::vector<Part> parts_;
  std::atomic<int> turn_{0};
  bool keep_setup_ = true;  // of the part whose turn it is
  std::vector<std::uint64_t> refused_;
};

}  // namespace vep::app
