#pragma once

#include <cstddef>
#include <functional>

namespace pc {

// Calls task(i) for every i below count, on up to jobs threads, this one
// among them, each taking the next i not taken yet. Between its tasks this
// thread asks go_on, where one is given, whether to go on: once it answers
// false or throws, no task is begun any more, and those running are waited
// for; then false is returned, or the exception thrown again. True when every
// task ran.
bool SideBySide(std::size_t count, int jobs, const std::function<void(std::size_t)>& task,
                const std::function<bool()>& go_on = {});

}  // namespace pc
