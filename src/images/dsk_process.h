#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/read_watch.h"

namespace pc {

// What a libdsk reader made of a disk image. kDamaged: libdsk refused it;
// kHung: it crashed, hung or was late opening it; kUnreadable: no reader can
// read it here (why says what that needs); kEnding: the program was asked
// to end while the reader was at it; kStopped: the watch stopped the wait
// (the reader is ended, the image not to blame).
enum class DskOutcome { kOpened, kDamaged, kHung, kNoGeometry, kUnreadable, kEnding, kStopped };

// Names an opened image in later reads: the reading process, which start of
// it, and the image there.
struct DskHandle {
  std::uint32_t process = 0;
  std::uint32_t start = 0;
  std::uint64_t image = 0;
};

struct DskOpened {
  DskOutcome outcome = DskOutcome::kDamaged;
  DskHandle handle;  // when opened
  std::uint64_t sectors = 0;
  std::uint32_t sector_bytes = 0;
  std::uint32_t first_sectors = 0;  // read with the opening, up to the first that does not read
  std::string why;                  // kUnreadable: to follow "reading IMD images"
};

// libdsk's readers are not made for hostile input, so they run in processes
// of their own, vep-dsk-reader: one for each thread that opens disk images,
// as many as the machine has cores at most, so that the batch's parts read
// side by side. Each starts when its thread opens its first disk image, and
// starts afresh after a damaged image crashed or hung it. A crash only fails
// the image being read (the process's other images are opened again in its
// next start); the program itself never loads libdsk. Images are read
// sector by sector as the FAT reader asks, since libdsk is slow to unpack a
// whole diskette. A reader late with an answer is ended at once: the image
// is damaged. The waits for an answer ask the watch every 0.1 s.

// Opens the disk image in the file fd with libdsk's driver type, and reads
// up to `sectors` sectors from its start into first, which saves a read;
// first stops before a sector that does not read.
DskOpened OpenInDskProcess(int fd, const char* type, std::uint32_t sectors,
                           std::vector<std::uint8_t>& first, const ReadWatch& watch);

// How a read went: done; done but some sector did not read (the image marks
// it bad, holds no data for it or lacks it, as a drive would fail to read
// it); not asked, since the process that opened the image has ended (on
// another image); ended by this very read (the image is damaged); given up
// as the program is asked to end; or stopped by the watch (the process is
// ended, the image not to blame).
enum class DskRead { kDone, kUnreadable, kGone, kFailed, kEnding, kStopped };

// Reads count sectors from first on of an opened image into buffer, which
// holds count of its sectors. Any thread may read any image: the handle
// names its process.
DskRead ReadInDskProcess(const DskHandle& handle, std::uint64_t first, std::uint32_t count,
                         void* buffer, std::size_t bytes, const ReadWatch& watch);

// Forgets an opened image; false when closing it crashed or hung libdsk.
bool CloseInDskProcess(const DskHandle& handle);

// The memory file of an image closed, kept for the next image this thread
// opens: filled again, it spares the kernel making and freeing its pages.
void KeepDskFile(int fd);

// A kept memory file for this thread's next image; -1 when there is none.
int TakeDskFile();

// Ends every reader and waits for it, so that the program leaves no process
// behind when it ends.
void EndDskReaders();

}  // namespace pc
