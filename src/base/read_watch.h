#pragma once

#include <functional>

namespace pc {

// Asked between the steps of a long read of a diskette image (each member of
// an archive judged, each block of a member unpacked), on the thread that
// asked for the read and never on another: the program's step boundary, so
// the screen stays drawn and keys are served while it reads. False stops the
// read, which then fails with kReadStopped. An empty watch lets every read run
// to its end.
using ReadWatch = std::function<bool()>;

inline constexpr const char* kReadStopped = "reading stopped";

// Whether a read asked to go on; true without a watch.
inline bool GoesOn(const ReadWatch& watch) { return !watch || watch(); }

}  // namespace pc
