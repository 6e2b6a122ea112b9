/*
 * Feeds the same bytes to CRC-32, MD5 and SHA-1 and gives the results as text. A null library_
 * marks an object whose loading or set-up failed: Update then does nothing and Finish gives empty
 * texts. Finish closes the MD5 and SHA-1 contexts, so it is called once, after the last Update.
 */
#include "catalogue/digests.h"

#include <cstdio>

namespace vep::catalogue {

namespace {

std::string Hex(const unsigned char* bytes, unsigned size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned i = 0; i < size; ++i) {
    // The high half comes first: 0x3C gives 3c.
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

std::string Final(const DigestLibrary& library, EVP_MD_CTX* context) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned size = 0;
  if (library.EVP_DigestFinal_ex(context, digest, &size) != 1) return "";
  return Hex(digest, size);
}

}  // namespace

Digests::Digests() {
  const pc::OpenResult<const DigestLibrary&> loaded = LoadDigestLibrary();
  if (!loaded) return;
  library_ = loaded.get();
  // With a null buffer crc32 returns its starting value.
  crc_ = library_->crc32(0, nullptr, 0);
  md5_ = library_->EVP_MD_CTX_new();
  sha1_ = library_->EVP_MD_CTX_new();
  if (md5_ == nullptr || sha1_ == nullptr ||
      library_->EVP_DigestInit_ex(md5_, library_->EVP_md5(), nullptr) != 1 ||
      library_->EVP_DigestInit_ex(sha1_, library_->EVP_sha1(), nullptr) != 1) {
    // EVP_MD_CTX_free accepts null, so it does not matter which of the two could not be made.
    library_->EVP_MD_CTX_free(md5_);
    library_->EVP_MD_CTX_free(sha1_);
    md5_ = sha1_ = nullptr;
    library_ = nullptr;
  }
}

Digests::~Digests() {
  if (library_ == nullptr) return;
  library_->EVP_MD_CTX_free(md5_);
  library_->EVP_MD_CTX_free(sha1_);
}

void Digests::Update(const void* bytes, std::size_t size) {
  if (library_ == nullptr) return;
  const auto* at = static_cast<const unsigned char*>(bytes);
  // crc32 takes at most 4 GB a call; a diskette's pieces are far smaller.
  crc_ = library_->crc32(crc_, at, static_cast<uInt>(size));
  library_->EVP_DigestUpdate(md5_, at, size);
  library_->EVP_DigestUpdate(sha1_, at, size);
}

DigestsHex Digests::Finish() {
  if (library_ == nullptr) return {};
  char crc[9];
  // unsigned long can be wider than 32 bits; the mask keeps the text to eight digits, which with
  // the final null fill crc. 0x1A2B gives 00001a2b.
  std::snprintf(crc, sizeof crc, "%08lx", crc_ & 0xFFFFFFFFul);
  return DigestsHex{crc, Final(*library_, md5_), Final(*library_, sha1_)};
}

}  // namespace vep::catalogue
