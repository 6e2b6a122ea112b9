/*
 * Holds one watch per thread; WatchedReads swaps its own in and later restores the earlier one, so
 * nested ones must end in reverse order, on their own thread.
 */
#include "base/read_watch.h"

#include <utility>

namespace pc {

namespace {

ReadWatch& ThisThreadsWatch() {
  thread_local ReadWatch watch;
  return watch;
}

}  // namespace

const ReadWatch& WatchOfReads() { return ThisThreadsWatch(); }

WatchedReads::WatchedReads(ReadWatch watch)
    : before_(std::exchange(ThisThreadsWatch(), std::move(watch))) {}

WatchedReads::~WatchedReads() { ThisThreadsWatch() = std::move(before_); }

}  // namespace pc
