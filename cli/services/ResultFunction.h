// A function pointer whose result must be looked at. The seams of the
// libraries (their OS ports, the tables one library fills for the code it
// shares with another) are tables of function pointers, and a pointer
// cannot carry [[nodiscard]]; a member of this type calls like the pointer
// it holds (`port.close(fd)`), is filled like one (a function, a lambda
// without captures, null), and warns when a call's result is dropped.
#ifndef QOV_CLI_SERVICES_RESULTFUNCTION_H
#define QOV_CLI_SERVICES_RESULTFUNCTION_H

#include <cstddef>
#include <type_traits>

template <class Signature>
class ResultFunction;

template <class R, class... Args>
class ResultFunction<R(Args...)> {
  static_assert(!std::is_void_v<R>, "a function without a result stays a plain pointer");

 public:
  using Pointer = R (*)(Args...);

  constexpr ResultFunction() = default;
  constexpr ResultFunction(std::nullptr_t) {}
  // A function by name, overloaded or not.
  constexpr ResultFunction(Pointer function) : function_(function) {}
  // A lambda without captures (which converts to the pointer only by its
  // own conversion, one step further than the constructor above takes).
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, ResultFunction> && std::is_convertible_v<F, Pointer>)
  constexpr ResultFunction(F function) : function_(static_cast<Pointer>(function)) {}

  [[nodiscard]] R operator()(Args... args) const { return function_(static_cast<Args &&>(args)...); }

  constexpr explicit operator bool() const { return function_ != nullptr; }
  friend constexpr bool operator==(const ResultFunction &, const ResultFunction &) = default;

 private:
  Pointer function_ = nullptr;
};

#endif
