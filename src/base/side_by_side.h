#pragma once

#include <cstddef>
#include <functional>

namespace pc {

// Calls task(i) for every i below count, on up to jobs threads, this one
// among them, each taking the next i not taken yet.
void SideBySide(std::size_t count, int jobs, const std::function<void(std::size_t)>& task);

}  // namespace pc
