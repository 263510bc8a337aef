// A value or the reason why there is none, with the part of C++23's std::expected that the core
// uses. The core keeps to C++20, the newest standard that R 4.2 offers packages, so that the R
// package builds on R 4.2 as on newer R.
// Example: `Expected<int, Error> v = Unexpected{Error{}};` then `!v` and `v.error()`.
#pragma once

#include <utility>
#include <variant>

namespace kvo {

template <typename E>
struct Unexpected {
  E error;
};
template <typename E>
Unexpected(E) -> Unexpected<E>;

template <typename T, typename E>
class Expected {
 public:
  Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Expected(Unexpected<E> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  // Only with a value, as with std::expected.
  const T& operator*() const { return *std::get_if<0>(&state_); }
  const T* operator->() const { return std::get_if<0>(&state_); }
  // Only without a value.
  const E& error() const { return *std::get_if<1>(&state_); }

 private:
  std::variant<T, E> state_;
};

}  // namespace kvo
