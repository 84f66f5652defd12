// Placeholder until the game lands: a title and a way back home.
#include "engine/Engine.h"

namespace sprout {
void RegisterPairGame() {
  SceneManager::RegisterScene("PairGame", [] {
    GameObject* canvas = Canvas::Create("Canvas");
    GameObject* title = GameObject::CreateUI("Title", canvas, {0, 0}, {1200, 200});
    title->AddComponent<Text>("配对", 96);
    GameObject* home = GameObject::CreateUI("HomeButton", canvas, {-820, 420}, {160, 160});
    home->AddComponent<Image>(Sprite::Load("ui/button_round"), Color::Hex(0x4CAF50));
    home->AddComponent<Button>()->onClick.AddListener([] { SceneManager::LoadScene("HomePage"); });
  });
}
}  // namespace sprout
