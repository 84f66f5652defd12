// The driver takes any script over the real scenes (and a small test scene): it runs it or stops
// with a message, never crashes.
#include <cstdlib>
#include <sstream>

#include "Scenes.h"
#include "engine/Driver.h"
#include "engine/Engine.h"
#include "headless/HeadlessBackend.h"

using namespace sprout;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HeadlessBackend backend;
  static bool ready = [] {
    Debug::SetEcho(false);
    Engine::Get().drawing = false;
    // The baked content when tools/fuzz.sh finds it, so the games have their cards.
    const char* content = std::getenv("SPROUT_CONTENT_DIR");
    Engine::Get().Init(&backend, {content ? content : "", "/tmp/sprout-fuzz-script", 1});
    RegisterAllScenes();
    SceneManager::RegisterScene("Test", [] {
      GameObject* canvas = Canvas::Create("Canvas");
      GameObject* b = GameObject::CreateUI("Go", canvas, {0, 0}, {200, 100});
      b->AddComponent<Image>();
      b->AddComponent<Button>()->onClick.AddListener([] { Debug::Log("go"); });
      GameObject* t = GameObject::CreateUI("Switch", canvas, {300, 0}, {100, 100});
      t->AddComponent<Image>();
      t->AddComponent<Toggle>();
    });
    return true;
  }();
  (void)ready;
  std::ostringstream out;
  Driver d(Engine::Get(), out);
  d.SetScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  // Long waits are allowed by the language; the fuzzer only needs the parsing and the first frames.
  for (int frames = 0; frames < 300 && d.Next() == Driver::Status::Frame; ++frames) Engine::Get().Frame(d.step());
  Engine::Get().Shutdown();
  backend.played.clear();
  backend.dialogAnswers.clear();
  Debug::Clear();  // nothing kept between inputs, so the leak check after each one stays on
  return 0;
}
