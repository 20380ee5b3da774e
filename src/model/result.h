#pragma once

// A value or an error, for operations whose failure carries a message (the
// snapshot document's encoding and reading). The error type must differ from
// the value type so that both convert implicitly.

#include <type_traits>
#include <utility>
#include <variant>

namespace hv::model {

template <class T, class E>
class Result {
  static_assert(!std::is_same_v<T, E>, "the error type must differ from the value type");

 public:
  Result(T value) : storage_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : storage_(std::in_place_index<1>, std::move(error)) {}

  bool hasValue() const { return storage_.index() == 0; }
  explicit operator bool() const { return hasValue(); }

  // Precondition: hasValue() (respectively !hasValue()).
  T& value() & { return std::get<0>(storage_); }
  const T& value() const& { return std::get<0>(storage_); }
  T&& value() && { return std::get<0>(std::move(storage_)); }
  const E& error() const { return std::get<1>(storage_); }

  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

 private:
  std::variant<T, E> storage_;
};

}  // namespace hv::model
