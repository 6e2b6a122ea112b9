#include "app/ordered_printer.h"

namespace vep::app {

namespace {

// Writes joined for one call at most: a part's bytes wait for no more than
// this many after them.
constexpr std::size_t kJoinedBytes = 64 * 1024;

}  // namespace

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
    : sink_(sink),
      joins_(sink.TakesJoinedWrites()),
      done_(std::move(done)),
      parts_(static_cast<std::size_t>(parts)) {}

std::unique_ptr<pc::PrinterSink> OrderedPrinter::PartSink(int part) {
  return std::make_unique<Sink>(*this, part);
}

pc::PrinterWrite OrderedPrinter::Write(int part, std::string_view bytes) {
  Part& p = PartOf(part);
  std::lock_guard lock(p.mutex);
  if (!Direct(part)) {
    Hold(p, bytes);
    return pc::PrinterWrite{bytes.size()};
  }
  if (!p.started && !keep_setup_) return pc::PrinterWrite{bytes.size()};
  if (!joins_) return sink_.Write(bytes);
  p.pending.bytes.append(bytes);
  p.pending.ends.push_back(p.pending.bytes.size());
  p.pending.disks.push_back(p.disk);
  if (p.pending.bytes.size() >= kJoinedBytes) SendPending(p);
  return pc::PrinterWrite{bytes.size()};
}

void OrderedPrinter::EndJob(int part) {
  Part& p = PartOf(part);
  std::lock_guard lock(p.mutex);
  if (!Direct(part)) {
    HoldEndJob(p);
  } else if (p.started || keep_setup_) {
    if (joins_) {
      ++p.pending.jobs_ended;
    } else {
      sink_.EndJob();
    }
  }
}

void OrderedPrinter::FirstDiskStarts(int part) {
  Part& p = PartOf(part);
  std::lock_guard lock(p.mutex);
  p.started = true;
}

// Under the part's lock alone: the parts move on to their disks side by side
// while held bytes go out.
void OrderedPrinter::DiskStarts(int part, int disk) {
  Part& p = PartOf(part);
  std::lock_guard part_lock(p.mutex);
  p.disk = disk;
}

// Only the part whose turn it is takes the printer's lock, to hand the turn
// on; a part that ends before its turn goes on to its next part at once.
void OrderedPrinter::PartEnds(int part, bool restarts) {
  Part& p = PartOf(part);
  {
    std::lock_guard part_lock(p.mutex);
    if (Direct(part)) SendPending(p);
    p.ended = true;
    p.restarts = restarts;
    if (!Direct(part)) return;
  }
  std::vector<std::vector<Event>> sent;
  {
    std::lock_guard lock(mutex_);
    Advance(sent);
  }
}

void OrderedPrinter::Join(std::vector<Event>& events, std::string_view bytes, int disk) const {
  if (!joins_ || events.empty() || events.back().kind != Event::Kind::kWrite ||
      events.back().bytes.size() >= kJoinedBytes) {
    events.push_back(Event{Event::Kind::kWrite});
  }
  Event& writes = events.back();
  writes.bytes.append(bytes);
  writes.ends.push_back(writes.bytes.size());
  writes.disks.push_back(disk);
}

void OrderedPrinter::Hold(Part& part, std::string_view bytes) {
  Join(part.started ? part.held : part.setup, bytes, part.disk);
}

void OrderedPrinter::HoldEndJob(Part& part) {
  std::vector<Event>& events = part.started ? part.held : part.setup;
  if (!joins_) {
    events.push_back(Event{Event::Kind::kEndJob});
    return;
  }
  if (events.empty()) events.push_back(Event{Event::Kind::kWrite});
  ++events.back().jobs_ended;
}

void OrderedPrinter::SendPending(Part& part) {
  Send(part.pending,
       [&](int disk, std::uint64_t refused) { part.refused.emplace_back(disk, refused); });
  part.pending = Event{Event::Kind::kWrite};
}

void OrderedPrinter::SendHeld(const std::vector<Event>& events) {
  for (const Event& e : events) {
    if (e.kind == Event::Kind::kEndJob) {
      sink_.EndJob();
    } else {
      Send(e, [&](int disk, std::uint64_t refused) { Refuse(disk, refused); });
    }
  }
}

// The writes go in one call. Where the sink stops short, the write it stopped
// in loses the rest, and the writes after it go one by one, each ended by a
// refused byte, as they would have gone from the port.
void OrderedPrinter::Send(const Event& writes,
                          const std::function<void(int, std::uint64_t)>& refused) {
  const std::string_view bytes = writes.bytes;
  const std::size_t taken = bytes.empty() ? 0 : sink_.Write(bytes).taken;
  if (taken < bytes.size()) {
    std::size_t start = 0;
    for (std::size_t w = 0; w < writes.ends.size(); ++w) {
      const std::size_t end = writes.ends[w];
      std::uint64_t lost = 0;
      if (taken < start) {
        const std::string_view one = bytes.substr(start, end - start);
        lost = one.size() - sink_.Write(one).taken;
      } else if (taken < end) {
        lost = end - taken;
      }
      if (lost > 0) refused(writes.disks[w], lost);
      start = end;
    }
  }
  for (int job = 0; job < writes.jobs_ended; ++job) sink_.EndJob();
}

void OrderedPrinter::Refuse(int disk, std::uint64_t bytes) {
  const auto d = static_cast<std::size_t>(disk);
  if (d >= refused_.size()) refused_.resize(d + 1);
  refused_[d] += bytes;
}

// The part whose turn it was has ended; the next takes the printer once what
// it holds has gone out.
void OrderedPrinter::Advance(std::vector<std::vector<Event>>& sent) {
  const int parts = static_cast<int>(parts_.size());
  for (int turn = turn_.load(); turn < parts; turn = turn_.load()) {
    Part& ended = PartOf(turn);
    {
      std::lock_guard part_lock(ended.mutex);
      if (!ended.ended) return;
      Refuse(ended.disk, 0);  // every disk of the part has its count
      for (const auto& [disk, count] : ended.refused) Refuse(disk, count);
      ended.refused.clear();
      keep_setup_ = ended.restarts;
      ended.ended = false;
    }
    done_(turn, refused_);
    if (turn + 1 == parts) {
      turn_ = parts;
      return;
    }
    Part& next = PartOf(turn + 1);
    std::lock_guard part_lock(next.mutex);
    if (keep_setup_) SendHeld(next.setup);
    SendHeld(next.held);
    sent.push_back(std::exchange(next.setup, {}));
    sent.push_back(std::exchange(next.held, {}));
    turn_ = turn + 1;
    if (!next.ended) return;
  }
}

}  // namespace vep::app
