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

// Gives deflate the bytes at data, flushing as told; what comes out goes to out.
int Deflate(z_stream& z, const unsigned char* data, uInt size, int flush, std::string& out) {
  std::vector<unsigned char> chunk(1 << 16);
  z.next_in = const_cast<unsigned char*>(data);
  z.avail_in = size;
  int result;
  do {
    z.next_out = chunk.data();
    z.avail_out = static_cast<uInt>(chunk.size());
    result = deflate(&z, flush);
    out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - z.avail_out);
  } while (z.avail_out == 0);
  return result;
}

// Raw deflate, as a zip holds it, of size zero bytes after the bytes of head;
// with gzip, in a gzip member.
std::string DeflatedZeros(std::uint32_t size, const std::string& head = "", bool gzip = false) {
  z_stream z{};
  const int window = gzip ? MAX_WBITS + 16 : -MAX_WBITS;
  if (deflateInit2(&z, 9, Z_DEFLATED, window, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::string deflated;
  Deflate(z, reinterpret_cast<const unsigned char*>(head.data()), static_cast<uInt>(head.size()),
          Z_NO_FLUSH, deflated);
  const std::vector<unsigned char> zeros(1 << 20);
  for (std::uint32_t left = size;;) {
    const auto n = static_cast<uInt>(std::min(left, static_cast<std::uint32_t>(zeros.size())));
    left -= n;
    if (Deflate(z, zeros.data(), n, left == 0 ? Z_FINISH : Z_NO_FLUSH, deflated) == Z_STREAM_END) {
      break;
    }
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

// A ustar header of a file of size bytes.
std::string TarHeader(const std::string& name, std::uint32_t size) {
  std::string header(512, '\0');
  auto field = [&](std::size_t at, const std::string& text) {
    header.replace(at, text.size(), text);
  };
  auto octal = [](std::uint64_t value, int digits) {
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0 && value > 0; --i, value /= 8) {
      text[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 8);
    }
    return text;
  };
  field(0, name);
  field(100, octal(0644, 7));
  field(108, octal(0, 7));
  field(116, octal(0, 7));
  field(124, octal(size, 11));
  field(136, octal(0, 11));
  field(148, "        ");
  field(156, "0");
  field(257, std::string("ustar\0", 6) + "00");
  unsigned sum = 0;
  for (char c : header) sum += static_cast<unsigned char>(c);
  field(148, octal(sum, 6) + std::string("\0 ", 2));
  return header;
}

void WriteTarGzOfZeros(const std::string& path, int count, std::uint32_t size) {
  // size is a multiple of 512 here, so no padding follows the data.
  const std::string member = DeflatedZeros(size, TarHeader("zeros.img", size), true);
  std::string all;
  for (int i = 0; i < count; ++i) all += member;
  WriteFile(path, all);
}

}  // namespace vep::test
