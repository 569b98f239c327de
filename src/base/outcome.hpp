#pragma once
#include <optional>
#include <string>
#include <utility>

namespace qv {
// A value, or the error text a command answers unchanged. The one shape of "value or error" below the
// command layer; `Outcome<void>` is success or an error text alone.
template <class T>
class Outcome {
 public:
  static Outcome ok(T value) { return Outcome(std::move(value), {}); }
  static Outcome fail(std::string error) { return Outcome(std::nullopt, std::move(error)); }

  explicit operator bool() const { return value_.has_value(); }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  const T* operator->() const { return &*value_; }
  T* operator->() { return &*value_; }
  const std::string& error() const { return error_; }

 private:
  Outcome(std::optional<T> value, std::string error) : value_(std::move(value)), error_(std::move(error)) {}
  std::optional<T> value_;
  std::string error_;
};

template <>
class Outcome<void> {
 public:
  static Outcome ok() { return Outcome(false, {}); }
  static Outcome fail(std::string error) { return Outcome(true, std::move(error)); }

  explicit operator bool() const { return !failed_; }
  const std::string& error() const { return error_; }

 private:
  Outcome(bool failed, std::string error) : failed_(failed), error_(std::move(error)) {}
  bool failed_;
  std::string error_;
};
}  // namespace qv
