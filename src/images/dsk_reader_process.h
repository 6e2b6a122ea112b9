#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "base/read_watch.h"
#include "images/dsk_protocol.h"

namespace pc {

// Where vep-dsk-reader is: beside the running program (the build tree), or
// in ../libexec/vep/ from it (as installed); empty when it is in neither.
const std::string& DskReaderPath();

// How a request went: answered; not answered, the reader having been ended
// from outside before or while it was at it; the reader crashed, hung or
// was late on it (it is ended now); the program was asked to end meanwhile;
// or the watch stopped the wait (the reader is ended in both).
enum class Asked { kAnswered, kGone, kFailed, kEnding, kStopped };

// One vep-dsk-reader process, and the program's ends of its socket and its
// memory. Not for two threads at once.
class DskReaderProcess {
 public:
  DskReaderProcess() = default;
  ~DskReaderProcess() { End(); }
  DskReaderProcess(const DskReaderProcess&) = delete;
  DskReaderProcess& operator=(const DskReaderProcess&) = delete;

  // Starts the reader and waits until it is ready: kAnswered. kFailed when
  // it cannot be, with why, to follow "reading IMD images": what that needs
  // ("needs libdsk (Debian package libdsk4)"), or what failed.
  Asked Start(std::string& why);
  bool Running() const { return socket_ >= 0; }

  // Sends the request, with the file fd unless -1, and waits for the answer
  // for up to seconds, not counting the time the watch takes, which is
  // asked every 0.1 s of the wait. A watch that throws ends the reader, so
  // that no answer is left for the next request.
  Asked Ask(const DskRequest& request, int fd, DskAnswer& answer, double seconds,
            const ReadWatch& watch = {});

  // What the last answer left in the memory: only copied from.
  const std::uint8_t* Sectors() const { return sectors_; }

  // Kills the reader and waits for it, so that nothing of it is left; how
  // it ended, as waitpid says.
  int End();

 private:
  bool Spawn();
  Asked Await(DskAnswer& answer, double seconds, const ReadWatch& watch);

  pid_t pid_ = -1;
  int socket_ = -1;
  const std::uint8_t* sectors_ = nullptr;
};

}  // namespace pc
