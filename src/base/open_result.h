#pragma once

#include <memory>
#include <string>
#include <utility>

namespace pc {

// Something opened, or the reason it could not be ("not a FAT diskette",
// "cannot open: permission denied"), said in words a user can act on.
template <typename T>
class OpenResult {
 public:
  OpenResult(std::unique_ptr<T> value) : value_(std::move(value)) {}  // NOLINT: implicit
  template <typename U>
  OpenResult(OpenResult<U>&& other)  // NOLINT: a derived result is a base result
      : value_(std::move(other).Take()), reason_(other.Reason()) {}
  static OpenResult Failure(std::string reason) {
    OpenResult r(nullptr);
    r.reason_ = std::move(reason);
    return r;
  }

  explicit operator bool() const { return value_ != nullptr; }
  T* get() const { return value_.get(); }
  T* operator->() const { return value_.get(); }
  T& operator*() const { return *value_; }
  std::unique_ptr<T> Take() && { return std::move(value_); }
  // Why nothing was opened; empty when something was.
  const std::string& Reason() const { return reason_; }

 private:
  std::unique_ptr<T> value_;
  std::string reason_;
};

}  // namespace pc
