#include "images/archive_member_source.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pc {

namespace {

// libarchive is asked for this many bytes of the member at a time.
constexpr std::uint64_t kInflateBytes = 1 << 14;
const char* const kShorter = "damaged archive: a member is shorter than its header says";
const char* const kLarger = "damaged archive: a member is larger than its header says";

}  // namespace

OpenResult<ArchiveMemberSource> ArchiveMemberSource::Open(std::shared_ptr<ArchiveReader> reader) {
  using Opened = OpenResult<ArchiveMemberSource>;
  const std::optional<std::uint64_t> size = reader->Current().size;
  if (size && *size > kMaxMemoryImageBytes) return Opened::Failure(kTooLargeReason);
  std::unique_ptr<ArchiveMemberSource> source(new ArchiveMemberSource(
      std::move(reader), size.value_or(kMaxMemoryImageBytes), size.has_value()));
  if (size) return source;
  if (!source->Inflate(kMaxMemoryImageBytes)) return Opened::Failure(source->why_);
  source->size_ = source->bytes_.size();
  return source;
}

bool ArchiveMemberSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t bytes) const {
  if (offset > size_ || bytes > size_ - offset || !Fill(offset + bytes)) return false;
  if (bytes > 0) std::memcpy(buffer, bytes_.data() + offset, bytes);
  return true;
}

bool ArchiveMemberSource::Fail(std::string why) const {
  why_ = why.empty() ? CannotReadArchive(nullptr) : std::move(why);
  return false;
}

// The bytes inflated before a member was cut short or damaged still read:
// the failure loses only what lies past it.
bool ArchiveMemberSource::Fill(std::uint64_t end) const {
  if (end <= bytes_.size()) return true;
  return why_.empty() && Inflate(end);
}

bool ArchiveMemberSource::Refind() const {
  if (!reader_->Reach(index_)) return false;
  std::array<std::uint8_t, kInflateBytes> held;
  for (std::uint64_t passed = 0; passed < bytes_.size();) {
    const long n =
        reader_->Read(held.data(), std::min<std::uint64_t>(held.size(), bytes_.size() - passed));
    if (n <= 0) return false;
    passed += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool ArchiveMemberSource::Inflate(std::uint64_t end) const {
  if (!reader_->At(index_, bytes_.size()) && !Refind()) {
    return Fail(reader_->Error().empty() ? kShorter : reader_->Error());
  }
  std::uint64_t have = bytes_.size();
  while (have < end) {
    bytes_.resize(have + std::min(end - have, kInflateBytes));
    const long n = reader_->Read(bytes_.data() + have, bytes_.size() - have);
    if (n <= 0) bytes_.resize(have);
    if (n < 0) return Fail(reader_->Error());
    if (n == 0) return sized_ ? Fail(kShorter) : true;
    have += static_cast<std::uint64_t>(n);
  }
  bytes_.resize(have);
  if (have < size_) return true;
  // All the archive said it holds: anything more is damage, or too much.
  std::uint8_t more = 0;
  const long n = reader_->Read(&more, 1);
  if (n < 0) return Fail(reader_->Error());
  if (n > 0) {
    // Not the member its header describes: none of it is believed.
    bytes_.clear();
    return Fail(sized_ ? kLarger : kTooLargeReason);
  }
  return true;
}

}  // namespace pc
