#pragma once
#include <optional>
#include <string>
#include <utility>

namespace qv {
// A value, or the error text a command answers unchanged.
template <class T>
class Outcome {
 public:
  static Outcome ok(T value) { return Outcome(std::move(value), {}); }
  static Outcome fail(std::string error) { return Outcome(std::nullopt, std::move(error)); }

  explicit operator bool() const { return value_.has_value(); }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return &*value_; }
  const std::string& error() const { return error_; }

 private:
  Outcome(std::optional<T> value, std::string error) : value_(std::move(value)), error_(std::move(error)) {}
  std::optional<T> value_;
  std::string error_;
};
}  // namespace qv
