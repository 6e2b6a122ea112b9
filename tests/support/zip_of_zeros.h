#pragma once

#include <cstdint>
#include <string>

namespace vep::test {

// Writes a zip of count deflated members zeros1.img, zeros2.img, ..., each of
// size zero bytes: an archive that takes seconds to inflate, made in a
// fraction of that, since the one deflated stream is written count times.
void WriteZipOfZeros(const std::string& path, int count, std::uint32_t size);

// Writes a gzipped tar of count members of size zero bytes, which a reader
// must inflate through to walk, however it judges the members: the same gzip
// member (a tar header and its zeros) count times over, as gzip allows.
void WriteTarGzOfZeros(const std::string& path, int count, std::uint32_t size);

}  // namespace vep::test
