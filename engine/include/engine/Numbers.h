#pragma once
// Numbers read whole, for the command line and the driver: the text is one number and nothing
// else ("10abc", "1e9" for a whole number, "nan" and "inf" are refused).
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace sprout {

template <class T>
bool ParseNumber(std::string_view s, T& out) {
  static_assert(std::is_arithmetic_v<T>);
  T v{};
  const char* e = s.data() + s.size();
  auto r = std::from_chars(s.data(), e, v);
  if (s.empty() || r.ec != std::errc() || r.ptr != e) return false;
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace sprout
