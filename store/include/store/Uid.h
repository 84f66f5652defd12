#pragma once
// Stable row ids: 128 bits from the operating system's random source, as 32 lowercase hex
// characters. Never the game's seeded random: two tablets started with the same seed must still
// make different ids.
#include <string>
#include <string_view>

namespace sprout {

constexpr size_t kUidLength = 32;

// A new id; throws std::runtime_error only when the system has no random source at all.
std::string NewUid();
// True for exactly 32 characters of 0-9 a-f.
bool IsUid(std::string_view text);

}  // namespace sprout
