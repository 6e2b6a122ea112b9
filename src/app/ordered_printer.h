#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pc/printer_port.h"

namespace vep::app {

// One printer shared by the parts of a batch that run side by side: the bytes
// reach it in the order of the parts, as one program making all the labels in
// turn would send them. The part whose turn it is writes straight through; the
// others are held until their turn. Each part's program starts with its own
// printer set-up, which reaches the printer only where one program would have
// sent it too: in the first part, and after a disk that holds nothing (the
// program starts afresh then).
class OrderedPrinter {
 public:
  // done(part, refused) runs, in order, when a part's bytes have all gone
  // out; refused[disk] counts the bytes of a disk (counted over the whole
  // batch) that the printer refused when they were sent on later.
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
  // A byte or the end of a print job, or the start of a disk.
  struct Event {
    enum class Kind { kByte, kEndJob, kDisk } kind;
    int value;
  };
  struct Part {
    std::vector<Event> setup;
    std::vector<Event> held;
    bool started = false;
    bool ended = false;
    bool restarts = false;
  };

  pc::PrinterStatus Put(int part, std::uint8_t byte);
  void EndJob(int part);
  // With the lock held.
  bool Direct(int part) const { return part == turn_; }
  void Hold(int part, Event event);
  void SendHeld(const std::vector<Event>& events);
  void Advance();

  pc::PrinterSink& sink_;
  Done done_;
  mutable std::mutex mutex_;
  std::vector<Part> parts_;
  int turn_ = 0;
  bool keep_setup_ = true;  // of the part whose turn it is
  int disk_ = 0;            // of the held bytes being sent
  std::vector<std::uint64_t> refused_;
};

}  // namespace vep::app
