// Placeholder intro and home page until the shell lands.
#include "engine/Engine.h"

namespace sprout {
void RegisterShellScenes() {
  SceneManager::RegisterScene("Intro", [] { SceneManager::LoadScene("HomePage"); });
  SceneManager::RegisterScene("HomePage", [] {
    GameObject* canvas = Canvas::Create("Canvas");
    GameObject* title = GameObject::CreateUI("Title", canvas, {0, 300}, {1200, 200});
    title->AddComponent<Text>("小芽 Sprout", 96);
  });
}
}  // namespace sprout
