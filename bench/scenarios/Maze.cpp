// Maze: 18 x 10 cells, the rabbit walked along the road by finger swipes.
#include "MazeGame.h"
#include "MazeMap.h"
#include "Scenario.h"

namespace sprout::bench {
namespace {

struct Maze : Scenario {
  Maze() {
    scene = "MazeGame";
    state = "18 x 10 cells, the rabbit walking the road by swipes";
  }
  void Setup(std::function<void(int)> frame) override {
    SetToggle("Canvas/Panel/GridGroup/Grid6", true);
    frame(1);
    ClickPath("Canvas/Panel/StartButton", frame);
    frame(2);
  }
  GameObject* Rabbit() {
    auto players = GameObject::FindGameObjectsWithTag("Player");
    return players.empty() ? nullptr : players.front();
  }
  void Next(Plan& p) override {
    MazeMap* map = MazeMap::instance();
    GameObject* rabbit = Rabbit();
    if (!map || !rabbit || map->road.size() < 2) return p.Wait(5);
    // The road cell nearest the rabbit, and the next one along the road.
    Vector3 at = rabbit->position();
    size_t best = 0;
    float bestD = 1e9f;
    for (size_t i = 0; i < map->road.size(); ++i) {
      Floor* f = map->CubeAt(map->road[i]);
      if (!f) continue;
      float d = (f->gameObject()->position() - at).magnitude();
      if (d < bestD) bestD = d, best = i;
    }
    size_t next = std::min(best + 1, map->road.size() - 1);
    Floor* f = map->CubeAt(map->road[next]);
    if (!f) return p.Wait(5);
    Vector3 goal = f->gameObject()->position();
    Vector3 d = goal - at;
    if (best + 1 >= map->road.size()) d = {0, -1, 0};  // the last cell: on to the carrot
    Vector2 dir = std::fabs(d.x) > std::fabs(d.y) ? Vector2{d.x > 0 ? 1.f : -1.f, 0} : Vector2{0, d.y > 0 ? 1.f : -1.f};
    Vector2 s{960, 300};
    p.Press(s, true);
    p.MoveTo(s + dir * 40, true);
    // Held while the rabbit walks: until it is in the next cell, at most a second.
    auto left = std::make_shared<int>(60);
    Ref<GameObject> r = rabbit;
    p.Then([=] {
      GameObject* g = r.Get();
      if (!g || --*left <= 0) return true;
      Vector3 now = g->position();
      return std::fabs(now.x - goal.x) < 0.08f && std::fabs(now.y - goal.y) < 0.08f;
    });
    p.Release(s + dir * 40, true);
  }
  bool Over() override {
    GameObject* g = GameObject::FindPath("Canvas/CompleteUI");
    return g && g->activeInHierarchy();
  }
};

}  // namespace
std::unique_ptr<Scenario> MakeMaze() { return std::make_unique<Maze>(); }
}  // namespace sprout::bench
