#include "support/zip_of_zeros.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

#include "support/temp_dir.h"

namespace vep::test {

namespace {

void Put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Raw deflate, as a zip holds it, of size zero bytes.
std::string DeflatedZeros(std::uint32_t size) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::vector<unsigned char> zeros(1 << 20);
  std::vector<unsigned char> chunk(1 << 16);
  std::string deflated;
  for (std::uint32_t left = size;;) {
    const auto n = static_cast<uInt>(std::min(left, static_cast<std::uint32_t>(zeros.size())));
    left -= n;
    z.next_in = zeros.data();
    z.avail_in = n;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int result;
    do {
      z.next_out = chunk.data();
      z.avail_out = static_cast<uInt>(chunk.size());
      result = deflate(&z, flush);
      deflated.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - z.avail_out);
    } while (z.avail_out == 0);
    if (result == Z_STREAM_END) break;
  }
  deflateEnd(&z);
  return deflated;
}

std::uint32_t CrcOfZeros(std::uint32_t size) {
  std::vector<unsigned char> zeros(1 << 20);
  uLong crc = crc32(0, nullptr, 0);
  for (std::uint32_t left = size; left > 0;) {
    const auto n = static_cast<uInt>(std::min(left, static_cast<std::uint32_t>(zeros.size())));
    crc = crc32(crc, zeros.data(), n);
    left -= n;
  }
  return static_cast<std::uint32_t>(crc);
}

// The fields a local header and a central directory entry share, from the
// version needed to the name's length and the extra field's.
std::string CommonFields(std::uint32_t crc, std::size_t deflated, std::uint32_t size,
                         const std::string& name) {
  std::string out;
  Put(out, 20, 2);    // version needed: deflate
  Put(out, 0, 2);     // flags
  Put(out, 8, 2);     // deflated
  Put(out, 0, 2);     // 00:00:00
  Put(out, 0x21, 2);  // 1980-01-01
  Put(out, crc, 4);
  Put(out, static_cast<std::uint32_t>(deflated), 4);
  Put(out, size, 4);
  Put(out, static_cast<std::uint32_t>(name.size()), 2);
  Put(out, 0, 2);  // no extra field
  return out;
}

}  // namespace

void WriteZipOfZeros(const std::string& path, int count, std::uint32_t size) {
  const std::string data = DeflatedZeros(size);
  const std::uint32_t crc = CrcOfZeros(size);
  std::string zip;
  std::string directory;
  for (int i = 1; i <= count; ++i) {
    const std::string name = "zeros" + std::to_string(i) + ".img";
    const auto offset = static_cast<std::uint32_t>(zip.size());
    Put(zip, 0x04034b50, 4);
    zip += CommonFields(crc, data.size(), size, name) + name + data;
    Put(directory, 0x02014b50, 4);
    Put(directory, 20, 2);  // made by: MS-DOS, version 2.0
    directory += CommonFields(crc, data.size(), size, name);
    Put(directory, 0, 2);  // no comment
    Put(directory, 0, 2);  // disk 0
    Put(directory, 0, 2);  // internal attributes
    Put(directory, 0, 4);  // external attributes
    Put(directory, offset, 4);
    directory += name;
  }
  const auto directory_at = static_cast<std::uint32_t>(zip.size());
  zip += directory;
  Put(zip, 0x06054b50, 4);
  Put(zip, 0, 2);  // this disk
  Put(zip, 0, 2);  // the directory's disk
  Put(zip, static_cast<std::uint32_t>(count), 2);
  Put(zip, static_cast<std::uint32_t>(count), 2);
  Put(zip, static_cast<std::uint32_t>(directory.size()), 4);
  Put(zip, directory_at, 4);
  Put(zip, 0, 2);  // no comment
  WriteFile(path, zip);
}

}  // namespace vep::test
