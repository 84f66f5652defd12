// Pair: ten board cards; the child's card dragged onto its twin, the match copy flying in.
#include "PairGame.h"
#include "Scenario.h"

namespace sprout::bench {
namespace {

struct Pair : Scenario {
  Pair() {
    scene = "PairGame";
    state = "10 board cards, a match every 1.6 s (drag 0.4 s, copy flies)";
  }
  void Setup(std::function<void(int)> frame) override {
    SetToggle("Canvas/Menu/Panel/TypeScroll/Content/TypeToggle_Animal", true);
    SetToggle("Canvas/Menu/Panel/CountGroup/Count_10", true);
    frame(1);
    ClickPath("Canvas/Menu/Panel/StartButton", frame);
    frame(36);  // the board cards grow in
  }
  // Queues one match at a time. While the player card or its twin is missing, it waits 5 frames
  // and then looks again.
  void Next(Plan& p) override {
    PublicManager* pm = PublicManager::instance();
    if (!pm || !pm->HasPlayer() || !pm->player || !pm->parent) return p.Wait(5);
    GameObject* twin = nullptr;
    GameObject* board = pm->parent.Get();
    for (int i = 0; i < board->childCount(); ++i) {
      GameObject* c = board->GetChild(i);
      // Matches by name among the children with a PairCard; the scan runs to the end, so the last
      // match wins.
      if (!c->destroyed() && c->GetComponent<PairCard>() && c->name == pm->player->name) twin = c;
    }
    if (!twin) return p.Wait(5);
    // The press, 24 moves and the release take 26 frames; with the 72 of waiting a match spans 98,
    // about 1.6 s at 60 frames a second.
    p.Drag(ScreenOf(pm->player.Get()), ScreenOfWorld(twin->position()), 24, false);
    p.Wait(72);
  }
  bool Over() override {
    GameObject* g = GameObject::FindPath("Canvas/CompleteUI");
    return g && g->activeInHierarchy();
  }
};

}  // namespace
std::unique_ptr<Scenario> MakePair() { return std::make_unique<Pair>(); }
}  // namespace sprout::bench
