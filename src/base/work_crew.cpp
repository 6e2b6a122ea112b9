/*
 * Shares out the indexes of one run at a time among waiting threads. Run publishes the task under
 * mutex_ and raises runs_; the crew and the calling thread then take pieces through DoNext, and
 * whoever finishes the last one signals done_. runs_ and finished_all_ are atomic because the
 * awake waits read them without the lock.
 */
#include "base/work_crew.h"

#include <chrono>
#include <utility>

namespace pc {

namespace {

// How long a thread out of work waits awake: longer than a picture takes to
// draw between the runs of its pieces.
constexpr std::chrono::microseconds kAwake{500};

}  // namespace

WorkCrew::WorkCrew(int threads) {
  for (int t = 0; t < threads; ++t) threads_.emplace_back([this] { Work(); });
}

WorkCrew::~WorkCrew() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Threads waiting awake look at runs_ alone, so this ends their wait early.
    ++runs_;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

bool WorkCrew::DoNext(std::unique_lock<std::mutex>& lock) {
  if (task_ == nullptr || next_ >= count_) return false;
  const std::size_t i = next_++;
  const auto& task = *task_;
  // The reference stays good without the lock: Run does not return before this piece is counted in
  // finished_.
  lock.unlock();
  std::exception_ptr failure;
  try {
    task(i);
  } catch (...) {
    failure = std::current_exception();
  }
  lock.lock();
  if (failure && !failure_) failure_ = failure;
  if (++finished_ == count_) {
    finished_all_ = true;
    done_.notify_all();
  }
  return true;
}

void WorkCrew::AwaitFinish() const {
  const auto until = std::chrono::steady_clock::now() + kAwake;
  while (!finished_all_.load() && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
  }
}

void WorkCrew::AwaitRun(std::size_t seen) const {
  const auto until = std::chrono::steady_clock::now() + kAwake;
  while (runs_.load() == seen && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
  }
}

void WorkCrew::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!Ready()) {
      // Read under the lock, so that a run started right after the unlock already shows as a
      // change.
      const std::size_t seen = runs_.load();
      lock.unlock();
      AwaitRun(seen);
      lock.lock();
      // Raised under the same lock as the wait's first test: Run either sees a sleeper and
      // notifies, or has already set the task that Ready() finds.
      ++sleeping_;
      wake_.wait(lock, [this] { return Ready(); });
      --sleeping_;
    }
    if (stopping_) return;
    DoNext(lock);
  }
}

void WorkCrew::Run(std::size_t count, const std::function<void(std::size_t)>& task) {
  if (count == 0) return;
  std::lock_guard run(run_mutex_);
  std::unique_lock lock(mutex_);
  task_ = &task;
  count_ = count;
  next_ = 0;
  finished_ = 0;
  failure_ = nullptr;
  finished_all_ = false;
  ++runs_;
  // A single piece is left to this thread, and threads still awake notice runs_ without a notify.
  if (count > 1 && sleeping_ > 0) wake_.notify_all();
  while (DoNext(lock)) {
  }
  if (finished_ != count_) {
    lock.unlock();
    AwaitFinish();
    lock.lock();
  }
  // The wait above may have run out of time; finished_ decides.
  done_.wait(lock, [this] { return finished_ == count_; });
  task_ = nullptr;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

}  // namespace pc
