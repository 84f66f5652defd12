// Color: four barrels that change places (level 3) after every shape put in its barrel.
#include "ColorGame.h"
#include "Scenario.h"

namespace sprout::bench {
namespace {

struct ColorScn : Scenario {
  ColorScn() {
    scene = "ColorGame";
    state = "4 barrels, level 3 (they shuffle after each shape), a shape put in every 1.2 s";
  }
  void Setup(std::function<void(int)> frame) override {
    SetToggle("Canvas/SetUpPanel/CountGroup/Count_20", true);
    SetToggle("Canvas/SetUpPanel/LevelGroup/Level_3", true);
    SetToggle("Canvas/SetUpPanel/ColorSection/ColorGroup/ChooseItem/Color_8", true);
    frame(1);
    ClickPath("Canvas/SetUpPanel/StartButton", frame);
    frame(42);  // the shape drops in
  }
  // Colour and shape together, so a barrel matches only when both agree; an object without a
  // ColorElement gives {-1, -1}.
  static std::pair<int, int> Codes(GameObject* g) {
    auto* e = g->GetComponent<ColorElement>();
    return e ? std::pair{(int)e->colorElement, (int)e->shapeElement} : std::pair{-1, -1};
  }
  // Looks the barrels up afresh for each drag, since their places change; with no shape, barrel
  // group or match it waits 5 frames and plans nothing else.
  void Next(Plan& p) override {
    ColorGameManager* m = ColorGameManager::instance.Get();
    GameObject* item = m ? m->CurrentPlayer() : nullptr;
    if (!item || !m->barrelGroup) return p.Wait(5);
    GameObject* target = nullptr;
    for (int i = 0; i < m->barrelGroup->childCount(); ++i)
      if (Codes(m->barrelGroup->GetChild(i)) == Codes(item)) target = m->barrelGroup->GetChild(i);
    if (!target) return p.Wait(5);
    p.Drag(ScreenOfWorld(item->position()), ScreenOfWorld(target->position()), 24, false);
    // 24 + 48 = 72 frames, the 1.2 s at 60 frames a second named in state.
    p.Wait(48);
  }
  bool Over() override {
    GameObject* g = GameObject::FindPath("Canvas/CompleteUI");
    return g && g->activeInHierarchy();
  }
};

}  // namespace
// Outside the unnamed namespace, so that MakeScenario in Games.cpp can link to it while ColorScn
// stays local.
std::unique_ptr<Scenario> MakeColor() { return std::make_unique<ColorScn>(); }
}  // namespace sprout::bench
