/*
 * Hands out indexes from one atomic counter to the calling thread and the threads it starts. These
 * work on the caller's stack by reference, which holds because they are joined before the function
 * is left.
 */
#include "base/side_by_side.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace pc {

bool SideBySide(std::size_t count, int jobs, const std::function<void(std::size_t)>& task,
                const std::function<bool()>& go_on) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) task(i);
  };
  // Jobs below 1 count as 1, and there are no more threads than tasks: 3 tasks with 8 jobs start
  // two threads beside this one.
  const std::size_t wanted = std::min(count, static_cast<std::size_t>(std::max(jobs, 1)));
  std::vector<std::thread> threads;
  for (std::size_t t = 1; t < wanted; ++t) threads.emplace_back(work);
  bool finished = true;
  std::exception_ptr thrown;
  try {
    for (std::size_t i = next++; i < count; i = next++) {
      task(i);
      if (go_on && !go_on()) {
        finished = false;
        break;
      }
    }
  } catch (...) {
    // Kept until the others are joined, since destroying a joinable std::thread ends the program.
    thrown = std::current_exception();
    finished = false;
  }
  // The other threads take no task after this.
  if (!finished) next = count;
  for (std::thread& t : threads) t.join();
  if (thrown) std::rethrow_exception(thrown);
  return finished;
}

}  // namespace pc
