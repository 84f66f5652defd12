// The settings reader takes any file content: it reads a value or nothing, never crashes.
#include <filesystem>

#include "common/XMLFileLoad.h"
#include "engine/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    sprout::Debug::SetEcho(false);
    std::string dir = std::filesystem::temp_directory_path() / "sprout-fuzz-settings";
    sprout::Application::SetPaths(dir + "/data", dir + "/persistent", "");
    return true;
  }();
  (void)ready;
  std::string path = sprout::XMLFileLoad::SettingsPath();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  sprout::Files::WriteAtomic(path, std::string_view(reinterpret_cast<const char*>(data), size));
  auto v = sprout::XMLFileLoad::ReadXMLFile();
  if (v && v->size() > size + 64) std::abort();  // the answer comes from the file alone
  sprout::Debug::Clear();  // nothing kept between inputs, so the leak check after each one stays on
  return 0;
}
