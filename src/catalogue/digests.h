#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/digest_library.h"

namespace vep::catalogue {

// The hashes that preservation lists give for a run of bytes, fed in pieces.
struct DigestsHex {
  std::string crc32;
  std::string md5;
  std::string sha1;
};

class Digests {
 public:
  // Hashes nothing (and Finish gives empty texts) when the libraries cannot
  // be loaded.
  Digests();
  ~Digests();
  Digests(const Digests&) = delete;
  Digests& operator=(const Digests&) = delete;

  void Update(const void* bytes, std::size_t size);
  // The hashes of everything fed, in lower-case hex.
  DigestsHex Finish();

 private:
  const DigestLibrary* library_ = nullptr;
  unsigned long crc_ = 0;
  EVP_MD_CTX* md5_ = nullptr;
  EVP_MD_CTX* sha1_ = nullptr;
};

}  // namespace vep::catalogue
