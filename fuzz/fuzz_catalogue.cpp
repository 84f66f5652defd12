// The catalogue parser takes any text without crashing, and every card it keeps is well formed.
#include <cstdlib>

#include "common/Cards.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sprout::Debug::SetEcho(false);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto cards = sprout::ParseCatalogue(text);
  for (auto& c : cards)
    if (!c || c->type.find('\n') != std::string::npos) std::abort();
  sprout::Debug::Clear();  // nothing kept between inputs, so the leak check after each one stays on
  return 0;
}
