#pragma once
// The adults' gate as plain rules: the sum to ask, what the number pad types, whether it is the
// answer, and how long a wrong answer keeps the gate shut. No scene needed.
#include <array>
#include <string>

namespace sprout::gate {

// A four-digit number plus a two-digit one, the answer four digits: easy for an adult in a few
// seconds, and a child tapping keys at random, or even one who knows to type four digits and
// guesses them, lands on it far less than once in a thousand tries.
struct Tuning {
  int firstMin = 1020, firstMax = 8980;  // a, inclusive
  int secondMin = 12, secondMax = 99;    // b, inclusive
  int answerMax = 9999;                  // a + b stays four digits
  size_t maxDigits = 5;                  // the field takes no more (a longer answer is never right)
  // Seconds the gate stays shut after the first, second, third (and every later) wrong answer in a row.
  std::array<float, 3> lockout{10, 30, 60};
};
inline constexpr Tuning kTuning{};

struct Sum {
  int a = 0, b = 0;
  int answer() const { return a + b; }
};

// A sum from two draws: pick(lo, hi) gives an integer in [lo, hi].
template <class Pick>
Sum MakeSum(Pick pick, const Tuning& t = kTuning) {
  Sum s;
  s.a = pick(t.firstMin, t.firstMax);
  s.b = pick(t.secondMin, std::min(t.secondMax, t.answerMax - s.a));
  return s;
}

// The keys of the pad: digits, erase and enter.
enum class Key { Digit, Erase, Enter };

// The field after one key: a digit is added while there is room, erase takes the last one away.
std::string Type(std::string field, Key key, char digit = 0, const Tuning& t = kTuning);

// Only the answer itself, digit for digit, passes (no leading zeros, nothing else).
bool Accepts(const std::string& field, const Sum& sum);

// How long the gate stays shut after `wrongInARow` wrong answers (0: not at all).
float LockoutSeconds(int wrongInARow, const Tuning& t = kTuning);

// The sum as the panel shows it.
std::string Question(const Sum& s);

}  // namespace sprout::gate
