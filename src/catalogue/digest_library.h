#pragma once

#include <openssl/evp.h>
#include <zlib.h>

#include <string>

#include "base/open_result.h"

namespace vep::catalogue {

// The functions that hash a disk and its files: libcrypto's MD5 and SHA-1,
// zlib's CRC-32.
#define VEP_CRYPTO_FUNCTIONS(X) \
  X(EVP_MD_CTX_new)             \
  X(EVP_MD_CTX_free)            \
  X(EVP_DigestInit_ex) X(EVP_DigestUpdate) X(EVP_md5) X(EVP_sha1) X(EVP_DigestFinal_ex)
#define VEP_CRC_FUNCTIONS(X) X(crc32)

// Both libraries, loaded at the first hash, so a run that hashes nothing
// maps neither.
struct DigestLibrary {
#define VEP_DIGEST_POINTER(name) decltype(&::name) name = nullptr;
  VEP_CRYPTO_FUNCTIONS(VEP_DIGEST_POINTER)
  VEP_CRC_FUNCTIONS(VEP_DIGEST_POINTER)
#undef VEP_DIGEST_POINTER
};

// The loaded libraries, the same every call, or what is missing, as in
// "libcrypto (Debian package libssl3)".
pc::OpenResult<const DigestLibrary&> LoadDigestLibrary();

}  // namespace vep::catalogue
