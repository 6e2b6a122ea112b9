#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace pc {

// Something opened, or the reason it could not be ("not a FAT diskette",
// "cannot open: permission denied"), said in words a user can act on.
// OpenResult<T> owns what it opened; OpenResult<T&> refers to something that
// lives on without it (a library's table, loaded once for the whole run).
template <typename T>
class OpenResult {
  static constexpr bool kOwns = !std::is_reference_v<T>;
  using Value = std::remove_reference_t<T>;
  using Holder = std::conditional_t<kOwns, std::unique_ptr<Value>, Value*>;
  // Whether the value of a unique_ptr<U> is one this result may own.
  template <typename U>
  static constexpr bool kHolds = kOwns && (std::is_convertible_v<U*, Value*>);

 public:
  template <typename U>
  OpenResult(std::unique_ptr<U> value)  // NOLINT: implicit, a derived value as a base value
      requires(kHolds<U>)
      : value_(std::move(value)) {}
  OpenResult(Value& value)  // NOLINT: implicit
      requires(!kOwns)
      : value_(&value) {}
  template <typename U>
  OpenResult(OpenResult<U>&& other)  // NOLINT: a derived result is a base result
      requires(kOwns)
      : value_(std::move(other).Take()), reason_(other.Reason()) {}
  static OpenResult Failure(std::string reason) {
    OpenResult r;
    r.reason_ = std::move(reason);
    return r;
  }

  explicit operator bool() const { return value_ != nullptr; }
  Value* get() const {
    if constexpr (kOwns) {
      return value_.get();
    } else {
      return value_;
    }
  }
  Value* operator->() const { return get(); }
  Value& operator*() const { return *value_; }
  std::unique_ptr<Value> Take() && requires(kOwns) { return std::move(value_); }
  // Why nothing was opened; empty when something was.
  const std::string& Reason() const { return reason_; }

 private:
  OpenResult() = default;

  Holder value_{};
  std::string reason_;
};

}  // namespace pc
