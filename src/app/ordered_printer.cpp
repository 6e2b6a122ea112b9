/*
 * Puts the output of parts that run at the same time into one sequence. A part whose number equals
 * turn_ writes to the sink; the others queue events, which Advance replays when their turn comes.
 * Where both locks are needed, the printer's is taken before the part's; the reverse order could
 * deadlock.
 */
#include "app/ordered_printer.h"

namespace vep::app {

// Ties a part number to the shared printer, so a part's program sees an ordinary sink.
class OrderedPrinter::Sink : public pc::PrinterSink {
 public:
  Sink(OrderedPrinter& printer, int part) : printer_(printer), part_(part) {}
  pc::PrinterWrite Write(std::string_view bytes) override { return printer_.Write(part_, bytes); }
  std::string Name() const override { return printer_.sink_.Name(); }
  void EndJob() override { printer_.EndJob(part_); }

 private:
  OrderedPrinter& printer_;
  int part_;
};

OrderedPrinter::OrderedPrinter(pc::PrinterSink& sink, int parts, Done done)
    : sink_(sink), done_(std::move(done)), parts_(static_cast<std::size_t>(parts)) {}

std::unique_ptr<pc::PrinterSink> OrderedPrinter::PartSink(int part) {
  return std::make_unique<Sink>(*this, part);
}

pc::PrinterWrite OrderedPrinter::Write(int part, std::string_view bytes) {
  Part& p = PartOf(part);
  std::lock_guard lock(p.mutex);
  // Tested under the part's lock, which Advance holds while it replays, so a new write cannot
  // overtake held ones.
  if (!Direct(part)) {
    Hold(p, Event{Event::Kind::kWrite, std::string(bytes)});
    // Reports all bytes as taken; a later refusal shows up in refused_.
    return pc::PrinterWrite{bytes.size()};
  }
  // Unwanted set-up is dropped but reported as written.
  if (!p.started && !keep_setup_) return pc::PrinterWrite{bytes.size()};
  return sink_.Write(bytes);
}

void OrderedPrinter::EndJob(int part) {
  Part& p = PartOf(part);
  std::lock_guard lock(p.mutex);
  if (!Direct(part)) {
    Hold(p, Event{Event::Kind::kEndJob, ""});
  } else if (p.started || keep_setup_) {
    sink_.EndJob();
  }
}

void OrderedPrinter::FirstDiskStarts(int part) {
  Part& p = PartOf(part);
  std::lock_guard lock(p.mutex);
  p.started = true;
}

void OrderedPrinter::DiskStarts(int part, int disk) {
  std::lock_guard lock(mutex_);
  // Makes room before the disk's event is queued, as SendHeld indexes refused_ without a check.
  if (static_cast<std::size_t>(disk) >= refused_.size()) {
    refused_.resize(static_cast<std::size_t>(disk) + 1);
  }
  Part& p = PartOf(part);
  std::lock_guard part_lock(p.mutex);
  if (!Direct(part)) Hold(p, Event{Event::Kind::kDisk, "", disk});
}

void OrderedPrinter::PartEnds(int part, bool restarts) {
  std::lock_guard lock(mutex_);
  Part& p = PartOf(part);
  {
    std::lock_guard part_lock(p.mutex);
    p.ended = true;
    p.restarts = restarts;
  }
  // A part that ends early just leaves its mark; Advance finds it later.
  if (Direct(part)) Advance();
}

void OrderedPrinter::Hold(Part& part, Event event) {
  (part.started ? part.held : part.setup).push_back(event);
}

void OrderedPrinter::SendHeld(const std::vector<Event>& events) {
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::Kind::kDisk:
        disk_ = e.disk;
        break;
      case Event::Kind::kEndJob:
        sink_.EndJob();
        break;
      case Event::Kind::kWrite:
        refused_[static_cast<std::size_t>(disk_)] += e.bytes.size() - sink_.Write(e.bytes).taken;
        break;
    }
  }
}

// The part whose turn it was has ended; the next takes the printer once what
// it holds has gone out.
void OrderedPrinter::Advance() {
  const int parts = static_cast<int>(parts_.size());
  for (int turn = turn_.load(); turn < parts && PartOf(turn).ended; turn = turn_.load()) {
    Part& ended = PartOf(turn);
    // Runs with the printer's lock held, so the callback must not call DiskStarts or PartEnds.
    done_(turn, refused_);
    keep_setup_ = ended.restarts;
    ended.ended = false;
    if (turn + 1 == parts) {
      turn_ = parts;
      return;
    }
    Part& next = PartOf(turn + 1);
    std::lock_guard part_lock(next.mutex);
    if (keep_setup_) {
      SendHeld(next.setup);
    } else {
      // The set-up's bytes are skipped, but its disk marks still count.
      for (const Event& e : next.setup) {
        if (e.kind == Event::Kind::kDisk) disk_ = e.disk;
      }
    }
    SendHeld(next.held);
    std::vector<Event>().swap(next.setup);
    std::vector<Event>().swap(next.held);
    // Stored after the replay, as it opens direct writing to the next part.
    turn_ = turn + 1;
    if (!next.ended) return;
  }
}

}  // namespace vep::app
