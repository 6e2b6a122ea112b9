#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pc {

// Threads kept for work side by side that comes often and is short (the
// pieces of one picture), where starting threads for each piece of work
// would cost more than the work. A thread out of work, and the thread of a
// run waiting for its last pieces, give their core away for a while before
// they sleep: waking a sleeping thread costs more than a piece of the work.
class WorkCrew {
 public:
  // The crew's own threads; the thread that runs the work is one more.
  explicit WorkCrew(int threads);
  ~WorkCrew();
  WorkCrew(const WorkCrew&) = delete;
  WorkCrew& operator=(const WorkCrew&) = delete;

  // Calls task(i) for every i below count, on the crew and this thread, each
  // taking the next i not taken yet, this thread the first; returns when all
  // are done, throwing what a task threw first. One run at a time: a task
  // that starts a run of its own never ends.
  void Run(std::size_t count, const std::function<void(std::size_t)>& task);

 private:
  void Work();
  // Whether a thread has something to do. With the lock held.
  bool Ready() const { return stopping_ || (task_ != nullptr && next_ < count_); }
  // Give the core away until a run starts after the one seen, or until every
  // piece of this one is done, or the wait is over.
  void AwaitRun(std::size_t seen) const;
  void AwaitFinish() const;
  // Takes and does the next piece; false when none is left. With the lock held.
  bool DoNext(std::unique_lock<std::mutex>& lock);

  std::mutex run_mutex_;  // one run at a time
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::size_t count_ = 0;
  std::size_t next_ = 0;
  std::size_t finished_ = 0;
  std::exception_ptr failure_;
  bool stopping_ = false;
  std::atomic<std::size_t> runs_{0};  // runs started, and one more to stop
  std::atomic<bool> finished_all_{false};
  int sleeping_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace pc
