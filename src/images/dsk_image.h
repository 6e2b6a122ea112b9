#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/open_result.h"
#include "base/read_watch.h"
#include "images/image_source.h"

namespace pc {

// The sectors of a disk-image file that libdsk reads (ImageDisk, Teledisk,
// CopyQM, CFI, APRIDISK, LDBS, CPCEMU DSK) of a PC disk, laid out as a raw
// image and read as they are asked for. file is the image file's bytes, type
// libdsk's name of its driver, format its name for messages ("IMD"). libdsk
// sees only a copy in memory, so it can never change the file. watch is
// asked while the opening waits for libdsk's reader; the image's later reads
// ask this thread's watch of reads (WatchOfReads) while they wait. A stopped
// wait fails with kReadStopped and leaves the image as good as before.
OpenResult<ImageSource> OpenDskImage(const std::vector<std::uint8_t>& file, const char* type,
                                     const std::string& format, const ReadWatch& watch);

// The same for the first size bytes of the file fd (a file, read only), which
// the kernel copies without passing them through the program.
OpenResult<ImageSource> OpenDskFile(int fd, std::uint64_t size, const char* type,
                                    const std::string& format, const ReadWatch& watch);

}  // namespace pc
