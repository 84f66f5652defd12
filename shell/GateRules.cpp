/*
 * Works out the adults' gate from its arguments alone: the caller keeps the typed field, the sum
 * and the count of wrong answers.
 */
#include "GateRules.h"

#include <algorithm>

namespace sprout::gate {

std::string Type(std::string field, Key key, char digit, const Tuning& t) {
  switch (key) {
    case Key::Digit:
      if (digit >= '0' && digit <= '9' && field.size() < t.maxDigits) field += digit;
      break;
    case Key::Erase:
      if (!field.empty()) field.pop_back();
      break;
    case Key::Enter:
      break;
  }
  return field;
}

bool Accepts(const std::string& field, const Sum& sum) { return field == std::to_string(sum.answer()); }

float LockoutSeconds(int wrongInARow, const Tuning& t) {
  if (wrongInARow <= 0) return 0;
  // Past the table's end the last entry repeats: 2 wrong answers give index 1, 30 s; 7 give index
  // 2, 60 s.
  size_t i = std::min((size_t)wrongInARow, t.lockout.size()) - 1;
  return t.lockout[i];
}

std::string Question(const Sum& s) { return std::to_string(s.a) + " + " + std::to_string(s.b) + " = ?"; }

}  // namespace sprout::gate
