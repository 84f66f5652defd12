// Scenes driven through their paths only: home, Turn, Link, Find, Read, Puzzle, and any other
// registered game started and tapped.
#include "Scenario.h"

#include <cmath>

#include "Puzzle.h"
#include "common/GameRecord.h"
#include "headless/TestHarness.h"

namespace sprout::bench {
std::unique_ptr<Scenario> MakePair();
std::unique_ptr<Scenario> MakeColor();
std::unique_ptr<Scenario> MakeMaze();

namespace {

bool Active(const std::string& path) {
  GameObject* g = GameObject::FindPath(path);
  return g && g->activeInHierarchy();
}

struct Home : Scenario {
  Home() {
    scene = "HomePage";
    state = "home page, idle";
  }
  void Setup(std::function<void(int)> frame) override { frame(1); }
  void Next(Plan& p) override { p.Wait(60); }
};

// 64 cells, 10 hidden: the look, the countdown, 64 covers popping on, then taps on cells.
struct Turn : Scenario {
  Turn() {
    scene = "TurnGame";
    state = "64 cells, 10 hidden: 64 covers popping on (12.8 s), then a tap every 0.5 s";
    cycle = 1400;
  }
  void Setup(std::function<void(int)> frame) override {
    SetToggle("Canvas/Panel/Content/GridGroup/Grid_8", true);
    SetToggle("Canvas/Panel/Content/CountGroup/Count_10", true);
    frame(1);
    ClickPath("Canvas/Panel/Content/StartButton", frame);
    frame(576);  // the 3 s look and the 6.6 s countdown, before the covers come
  }
  void Next(Plan& p) override {
    p.Wait(30);
    p.Then([this] {
      GameObject* cells = GameObject::FindPath("DownParent");
      if (!cells || cells->childCount() == 0) return true;
      Vector2 at = ScreenOfWorld(cells->GetChild((int)(rng() % cells->childCount()))->position());
      Send(RawInputEvent::MouseMove, at);
      Send(RawInputEvent::MouseDown, at);
      return true;
    });
    p.Then([] {
      Send(RawInputEvent::MouseUp, Input::mousePosition());
      return true;
    });
  }
  bool Over() override { return Active("Canvas/CompleteUI/Content"); }
};

// Three columns; a line drawn from a card of the first column, wandering, let go over nothing.
struct Link : Scenario {
  Link() {
    scene = "LinkGame";
    state = "3 columns, a line being drawn (1 s), let go, again";
  }
  void Setup(std::function<void(int)> frame) override {
    SetToggle("Canvas/Panel/ColumnGroup/Column3", true);
    frame(1);
    ClickPath("Canvas/Panel/StartButton", frame);
    frame(40);  // the page slides in
  }
  GameObject* Card(int row, int col) {
    GameObject* group = GameObject::FindPath("Board/CardParent/CardGroup(Clone)");
    if (!group || row >= group->childCount()) return nullptr;
    GameObject* line = group->GetChild(row);
    return col < line->childCount() ? line->GetChild(col) : nullptr;
  }
  void Next(Plan& p) override {
    int row = (int)(rng() % 3), to = (int)(rng() % 3);
    GameObject* a = Card(row, 0);
    GameObject* b = Card(to, 1);
    if (!a || !b) return p.Wait(10);
    Vector2 from = ScreenOf(a), mid = ScreenOf(b);
    p.Press(from, false);
    for (int i = 1; i <= 50; ++i) {
      float t = i / 50.f;
      Vector2 q = Vector2::Lerp(from, mid, t);
      q.y += 60 * std::sin(t * 12);
      p.MoveTo(q, false);
    }
    p.MoveTo({120, 40}, false);
    p.Release({120, 40}, false);
    p.Wait(10);
  }
  bool Over() override { return Active("Canvas/CompleteUI/Content"); }
};

// Ten cards whose pictures change every 2 s (level 5); a card is picked up and moved now and then.
struct Find : Scenario {
  Find() {
    scene = "FindGame";
    state = "10 cards, level 5 (pictures change every 2 s), a card dragged every 3 s";
  }
  void Setup(std::function<void(int)> frame) override {
    SetToggle("Canvas/SetPanel/Panel/CountGroup/Count_10", true);
    SetToggle("Canvas/SetPanel/Panel/LevelGroup/Level_5", true);
    frame(1);
    ClickPath("Canvas/SetPanel/Panel/StartButton", frame);
  }
  void Next(Plan& p) override {
    p.Wait(120);
    p.Then([this, &p] {
      GameObject* cards = GameObject::FindPath("CardGroup");
      if (!cards || cards->childCount() == 0) return true;
      GameObject* c = cards->GetChild((int)(rng() % cards->childCount()));
      Vector2 a = ScreenOf(c);
      // Out towards the middle and back where it lay.
      p.Drag(a, a + Vector2{150, 120}, 30, false, false);
      p.Drag(a + Vector2{150, 120}, a, 30, false);
      return true;
    });
  }
  bool Over() override { return Active("Canvas/CompleteUI/Content"); }
};

// The strip of cards swiped to the left ten times, then back.
struct Read : Scenario {
  Read() {
    scene = "ReadGame";
    state = "24 cards, a swipe every 0.9 s (10 left, 10 right)";
  }
  int swipes = 0;
  void Setup(std::function<void(int)> frame) override {
    swipes = 0;
    frame(1);
    ClickPath("Canvas/SetUpPanel/StartButton", frame);
    frame(30);
  }
  void Next(Plan& p) override {
    bool left = (swipes++ / 10) % 2 == 0;
    Vector2 a{left ? 1250.f : 650.f, 600}, b{left ? 650.f : 1250.f, 600};
    p.Drag(a, b, 12, true);
    p.Wait(40);
  }
  bool Over() override { return Active("Canvas/CompleteUI/Content"); }
};

// Sixteen pieces of a 2048 px picture chosen in the dialog; a piece carried across the table and
// dropped away from its place, again and again.
struct Puzzle : Scenario {
  Puzzle() {
    scene = "PuzzleGame";
    state = "4 x 4 of a 2048 x 1365 picture: a piece carried over the table, 15 lying";
  }
  void Setup(std::function<void(int)> frame) override {
    static const std::string path = [] {
      PixelImage big;
      big.width = 2048;
      big.height = 1365;
      big.rgba.resize((size_t)big.width * big.height * 4);
      // Noise, so that the decoder and the cut have real work on every pixel.
      for (size_t i = 0; i < big.rgba.size(); ++i) big.rgba[i] = i % 4 == 3 ? 255 : (uint8_t)((i * 2654435761u) >> 24);
      std::string file = Application::dataPath() + "/bench_picture.jpg";
      auto bytes = Images::EncodeJpeg(big);
      if (bytes) Files::WriteAtomic(file, *bytes);
      return file;
    }();
    frame(1);
    if (Backend* b = Engine::Get().backend()) b->QueueDialogAnswer(path);
    ClickPath("Canvas/Panel/Content/OpenButton", frame);
    frame(2);
    SetToggle("Canvas/Panel/Content/LevelGroup/Level_5", true);
    ClickPath("Canvas/Panel/Content/StartButton", frame);
    frame(2);
  }
  void Next(Plan& p) override {
    PuzzleBoard* board = PuzzleBoard::instance.Get();
    if (!board) return p.Wait(10);
    std::vector<PuzzlePiece*> loose;
    for (PuzzlePiece* piece : board->Pieces())
      if (!piece->placed) loose.push_back(piece);
    if (loose.empty()) return p.Wait(10);
    PuzzlePiece* piece = loose[rng() % loose.size()];
    Vector2 to{1500.f + (float)(rng() % 380), 60.f + (float)(rng() % 820)};
    p.Drag(piece->centre(), to, 40, true);
    p.Wait(20);
  }
};

// A game without a busy state of its own here: its first screen, its start pressed, then a tap
// in the middle now and then.
struct Started : Scenario {
  explicit Started(const std::string& name) {
    scene = name;
    state = "started, a tap in the middle every second";
  }
  void Setup(std::function<void(int)> frame) override {
    frame(60);
    Click(FindActive("StartButton"), frame);
    frame(120);
  }
  void Next(Plan& p) override {
    p.Wait(60);
    p.Press({960, 540}, true);
    p.Release({960, 540}, true);
  }
};

// The scenes with a busy state of their own.
const std::pair<const char*, std::unique_ptr<Scenario> (*)()> kScenarios[] = {
    {"HomePage", []() -> std::unique_ptr<Scenario> { return std::make_unique<Home>(); }},
    {"TurnGame", []() -> std::unique_ptr<Scenario> { return std::make_unique<Turn>(); }},
    {"MazeGame", MakeMaze},
    {"LinkGame", []() -> std::unique_ptr<Scenario> { return std::make_unique<Link>(); }},
    {"FindGame", []() -> std::unique_ptr<Scenario> { return std::make_unique<Find>(); }},
    {"PairGame", MakePair},
    {"ColorGame", MakeColor},
    {"ReadGame", []() -> std::unique_ptr<Scenario> { return std::make_unique<Read>(); }},
    {"PuzzleGame", []() -> std::unique_ptr<Scenario> { return std::make_unique<Puzzle>(); }},
};

}  // namespace

std::vector<std::string> ScenarioScenes() {
  RegisterScenesOnce();
  std::vector<std::string> scenes{"HomePage"};
  for (const GameRecord* g : RegisteredGames()) scenes.push_back(g->scene);
  return scenes;
}

std::vector<std::unique_ptr<Scenario>> AllScenarios() {
  std::vector<std::unique_ptr<Scenario>> all;
  for (const std::string& s : ScenarioScenes()) all.push_back(MakeScenario(s));
  return all;
}

std::unique_ptr<Scenario> MakeScenario(const std::string& scene) {
  for (auto& [name, make] : kScenarios)
    if (scene == name) return make();
  RegisterScenesOnce();
  for (const GameRecord* g : RegisteredGames())
    if (scene == g->scene) return std::make_unique<Started>(scene);
  return nullptr;
}

}  // namespace sprout::bench
