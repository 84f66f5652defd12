// The Pair game: panel restore and reading, board set-up, faded halves, dragging, judging,
// the idle prompt, stars, and whole games played through the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>

#include "PairGame.h"
#include "headless/TestHarness.h"

namespace sprout {
namespace {

const char* kMenu = "Canvas/Menu/Panel/";

bool Shown(const std::string& path) {
  GameObject* g = GameObject::FindPath(path);
  return g && g->activeInHierarchy();
}

struct PairTest : ::testing::Test {
  Harness h;
  PublicManager* pm = nullptr;

  void Load() {
    RegisterGame(kPairRecord);
    h.Load("PairGame");
    h.Frame();
    pm = PublicManager::instance();
    ASSERT_NE(pm, nullptr);
  }
  Toggle* ToggleAt(const std::string& path) {
    GameObject* g = GameObject::FindPath(path);
    return g ? g->GetComponent<Toggle>() : nullptr;
  }
  void Choose(const std::string& rel) {
    Toggle* t = ToggleAt(kMenu + rel);
    ASSERT_NE(t, nullptr) << rel;
    t->SetIsOn(true);
  }
  // Chooses the panel and starts a game as the start button does.
  void Start(const std::string& type, int count, int level, bool seq = false, bool shape = false, bool pos = false) {
    if (!Shown("Canvas/Menu")) ASSERT_TRUE(h.Click("Canvas/MenuButton"));
    Choose("TypeScroll/Content/TypeToggle_" + type);
    Choose("CountGroup/Count_" + std::to_string(count));
    Choose("LevelGroup/Level_" + std::to_string(level));
    ToggleAt(std::string(kMenu) + "MenuToggle_Sequence")->SetIsOn(seq);
    ToggleAt(std::string(kMenu) + "MenuToggle_Shape")->SetIsOn(shape);
    ToggleAt(std::string(kMenu) + "MenuToggle_Position")->SetIsOn(pos);
    ASSERT_TRUE(h.Click(std::string(kMenu) + "StartButton"));
    h.Run(0.6f);  // the board cards grow in
  }
  std::vector<GameObject*> Board() {
    std::vector<GameObject*> out;
    GameObject* p = pm->parent.Get();
    for (int i = 0; i < p->childCount(); ++i)
      if (GameObject* c = p->GetChild(i); !c->destroyed() && c->GetComponent<PairCard>()) out.push_back(c);
    return out;
  }
  GameObject* BoardCard(const std::string& name) {
    for (GameObject* c : Board())
      if (c->name == name) return c;
    return nullptr;
  }
  GameObject* AnyOtherCard() {
    for (GameObject* c : Board())
      if (c->name != pm->player->name) return c;
    return nullptr;
  }
  static Vector2 Screen(Vector3 world) {
    Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  static Vector2 Screen(GameObject* g) { return Screen(g->position()); }
  // Presses on the player card and moves the pointer to a world point in small steps.
  void PickAndMove(Vector3 to, bool touch = false, int frames = 24) {
    Vector2 a = Screen(pm->player.Get());
    Vector2 b = Screen(to);
    touch ? h.TouchBegin(a) : h.Press(a);
    for (int i = 1; i <= frames; ++i) {
      Vector2 p = Vector2::Lerp(a, b, (float)i / frames);
      touch ? h.TouchMove(p) : h.Move(p);
    }
  }
  void MoveTo(Vector3 from, Vector3 to, bool touch = false, int frames = 24) {
    for (int i = 1; i <= frames; ++i) {
      Vector2 p = Vector2::Lerp(Screen(from), Screen(to), (float)i / frames);
      touch ? h.TouchMove(p) : h.Move(p);
    }
  }
  void Drop(Vector3 at, bool touch = false) { touch ? h.TouchEnd(Screen(at)) : h.Release(Screen(at)); }
  // Drags the player card onto its twin and waits for the next player card.
  void MatchOnce(bool touch = false) {
    GameObject* twin = BoardCard(pm->player->name);
    ASSERT_NE(twin, nullptr) << "no twin for " << pm->player->name;
    Vector3 to = twin->position();
    PickAndMove(to, touch);
    Drop(to, touch);
    h.Run(1.2f);
  }
  int Count(const std::vector<std::string>& clips, const std::string& part) {
    return (int)std::count_if(clips.begin(), clips.end(), [&](const std::string& c) { return c.find(part) != std::string::npos; });
  }
};

// ---------------------------------------------------------------- settings panel

struct RestoreCase {
  const char* file;  // the settings string as the file holds it, "" for a hand-made document
  const char* xml;
  const char* type;  // toggle expected on after the restore
  float scroll;
  bool seq, shape, pos;
  const char* count;
  int level;
};

TEST_F(PairTest, PanelRestoresFromTheSettingsFileAndStopsAtTheFirstBadField) {
  // The layout starts with Animal, no switch, 4 cards, level 1.
  const RestoreCase cases[] = {
      {"Num|True|False|True|6|3", nullptr, "Num", 0, true, false, true, "6", 3},
      {"Article|False|True|False|10|5", nullptr, "Article", 1, false, true, false, "10", 5},
      {"Transport|false|TRUE|false|3|2", nullptr, "Transport", 0, false, true, false, "3", 2},
      // A count the panel does not offer restores no count toggle, but the level still comes back.
      {"Word|False|False|False|5|4", nullptr, "Word", 0, false, false, false, "4", 4},
      // Fruit has no toggle: the restore stops before the switches.
      {"Fruit|True|True|True|8|2", nullptr, "Animal", 0, false, false, false, "4", 1},
      // A missing position attribute: sequence and shape come back, the rest does not.
      {nullptr, "<root><game type=\"Clothes\" sequence=\"True\" shape=\"True\" count=\"8\" level=\"2\"/></root>", "Clothes",
       1, true, true, false, "4", 1},
      {"Vegetable|yes|True|True|8|2", nullptr, "Vegetable", 0, false, false, false, "4", 1},
      {"Num|False|False|False|six|2", nullptr, "Num", 0, false, false, false, "4", 1},
      {"Num|False|False|False|8|7", nullptr, "Num", 0, false, false, false, "8", 1},
      {"<root/>", "<root/>", "Animal", 0, false, false, false, "4", 1},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.file ? c.file : c.xml);
    {
      Harness fresh;
      std::string xml;
      if (c.xml) {
        xml = c.xml;
      } else {
        auto f = [&](int i) {
          std::string s = c.file;
          for (int k = 0; k < i; ++k) s = s.substr(s.find('|') + 1);
          return s.substr(0, s.find('|'));
        };
        xml = "<root><game type=\"" + f(0) + "\" sequence=\"" + f(1) + "\" shape=\"" + f(2) + "\" position=\"" + f(3) +
              "\" count=\"" + f(4) + "\" level=\"" + f(5) + "\"/></root>";
      }
      ASSERT_TRUE(Files::CreateDirectories(Application::dataPath() + "/XmlFile"));
      ASSERT_TRUE(Files::WriteAtomic(XMLFileLoad::SettingsPath(), xml));
      RegisterGame(kPairRecord);
      fresh.Load("PairGame");
      fresh.Frame();
      auto on = [](const std::string& rel) {
        GameObject* g = GameObject::FindPath(std::string(kMenu) + rel);
        return g && g->GetComponent<Toggle>()->isOn();
      };
      EXPECT_TRUE(on(std::string("TypeScroll/Content/TypeToggle_") + c.type));
      EXPECT_FLOAT_EQ(PublicManager::instance()->scrollRect->horizontalNormalizedPosition(), c.scroll);
      EXPECT_EQ(on("MenuToggle_Sequence"), c.seq);
      EXPECT_EQ(on("MenuToggle_Shape"), c.shape);
      EXPECT_EQ(on("MenuToggle_Position"), c.pos);
      EXPECT_TRUE(on(std::string("CountGroup/Count_") + c.count));
      EXPECT_TRUE(on("LevelGroup/Level_" + std::to_string(c.level)));
      // The switch labels show their state: white on, blue off.
      Text* seqLabel = GameObject::FindPath(std::string(kMenu) + "MenuToggle_Sequence/Label")->GetComponent<Text>();
      EXPECT_EQ(seqLabel->color, c.seq ? Color::white() : Color(73 / 255.f, 176 / 255.f, 1, 1));
    }
  }
}

TEST_F(PairTest, SaveThenReloadGivesThePanelBack) {
  Load();
  Choose("TypeScroll/Content/TypeToggle_Appliances");
  Choose("CountGroup/Count_8");
  Choose("LevelGroup/Level_2");
  ToggleAt(std::string(kMenu) + "MenuToggle_Shape")->SetIsOn(true);
  ASSERT_TRUE(h.Click(std::string(kMenu) + "SaveButton"));
  EXPECT_TRUE(h.Logged("文件写入成功"));
  EXPECT_EQ(XMLFileLoad::ReadXMLFile().value_or(""), "Appliances|False|True|False|8|2");
  // Saving the panel does not change the game's own fields.
  EXPECT_EQ(pm->gameType, TypeElement::All);
  EXPECT_EQ(pm->level, 5);

  RegisterGame(kPairRecord);
  h.Load("PairGame");
  h.Frame();
  EXPECT_TRUE(ToggleAt(std::string(kMenu) + "TypeScroll/Content/TypeToggle_Appliances")->isOn());
  EXPECT_FALSE(ToggleAt(std::string(kMenu) + "TypeScroll/Content/TypeToggle_Animal")->isOn());
  EXPECT_TRUE(ToggleAt(std::string(kMenu) + "CountGroup/Count_8")->isOn());
  EXPECT_TRUE(ToggleAt(std::string(kMenu) + "LevelGroup/Level_2")->isOn());
  EXPECT_TRUE(ToggleAt(std::string(kMenu) + "MenuToggle_Shape")->isOn());
  EXPECT_FLOAT_EQ(PublicManager::instance()->scrollRect->horizontalNormalizedPosition(), 1);
}

TEST_F(PairTest, ReadingThePanel) {
  Load();
  // diff per level; the last level toggle that is on wins.
  const int diffs[5] = {10, 8, 6, 4, 2};
  for (int l = 1; l <= 5; ++l) {
    Choose("LevelGroup/Level_" + std::to_string(l));
    pm->SetDiff();
    EXPECT_EQ(pm->level, l);
    EXPECT_EQ(pm->diff, diffs[l - 1]);
  }
  pm->levelList[1]->GetComponent<Toggle>()->SetIsOnWithoutNotify(true);
  pm->levelList[3]->GetComponent<Toggle>()->SetIsOnWithoutNotify(true);
  pm->levelList[4]->GetComponent<Toggle>()->SetIsOnWithoutNotify(false);
  pm->SetDiff();
  EXPECT_EQ(pm->level, 4);
  EXPECT_EQ(pm->diff, 4);

  // A sixth level toggle on leaves diff as it was.
  GameObject* sixth = GameObject::CreateUI("Level_6", pm->levelList[0]->parent());
  sixth->AddComponent<Toggle>()->SetIsOnWithoutNotify(true);
  pm->levelList.push_back(sixth);
  pm->SetDiff();
  EXPECT_EQ(pm->level, 6);
  EXPECT_EQ(pm->diff, 4);

  // Two type toggles on: the earlier one in the list wins.
  for (auto& t : pm->typeList) t->GetComponent<Toggle>()->SetIsOnWithoutNotify(false);
  pm->typeList[6]->GetComponent<Toggle>()->SetIsOnWithoutNotify(true);
  pm->typeList[2]->GetComponent<Toggle>()->SetIsOnWithoutNotify(true);
  pm->SetGameType();
  EXPECT_EQ(pm->gameType, TypeElement::Word);
  // None on keeps the type.
  for (auto& t : pm->typeList) t->GetComponent<Toggle>()->SetIsOnWithoutNotify(false);
  pm->SetGameType();
  EXPECT_EQ(pm->gameType, TypeElement::Word);

  // Counts: 10, 8, 6, 4, 3; the earlier one wins.
  pm->countObjectList[4]->GetComponent<Toggle>()->SetIsOnWithoutNotify(true);
  pm->countObjectList[1]->GetComponent<Toggle>()->SetIsOnWithoutNotify(true);
  pm->SetCardCount();
  EXPECT_EQ(pm->cardCount, 8);

  // The switches by object name.
  ToggleAt(std::string(kMenu) + "MenuToggle_Position")->SetIsOn(true);
  pm->SetRandomType();
  EXPECT_FALSE(pm->isSequenceRan);
  EXPECT_FALSE(pm->isShapeRan);
  EXPECT_TRUE(pm->isPositionRan);
}

TEST_F(PairTest, NoCountToggleMakesNoBoardCard) {
  Load();
  for (auto& t : pm->countObjectList) t->GetComponent<Toggle>()->SetIsOnWithoutNotify(false);
  Choose("TypeScroll/Content/TypeToggle_Num");
  pm->GameStart();
  h.Frame();
  EXPECT_EQ(pm->cardCount, 0);
  EXPECT_TRUE(Board().empty());
  EXPECT_TRUE(pm->HasPlayer());
}

TEST_F(PairTest, ATypeOutsideTheGameStartsNothing) {
  Load();
  for (auto& t : pm->typeList) t->GetComponent<Toggle>()->SetIsOnWithoutNotify(false);
  ASSERT_TRUE(h.Click(std::string(kMenu) + "StartButton"));
  h.Run(2);
  EXPECT_TRUE(h.Logged("配对游戏不支持这个内容类型: All"));
  EXPECT_FALSE(pm->isGameStart);
  EXPECT_FALSE(pm->HasPlayer());
  EXPECT_TRUE(Board().empty());
  // The panel stays up so another type can be chosen.
  EXPECT_TRUE(Shown("Canvas/Menu"));
}

TEST_F(PairTest, TheSceneSetsTheTimeScaleBackToOne) {
  Time::SetTimeScale(0);
  Load();
  EXPECT_EQ(Time::timeScale(), 1);
  Start("Num", 3, 1);
  float t = pm->gameTime;
  h.Run(1);
  EXPECT_NEAR(pm->gameTime - t, 1, 0.02f);
}

// ---------------------------------------------------------------- board set-up

TEST_F(PairTest, StartLaysOutTheBoardInOrder) {
  Load();
  Start("Num", 6, 2);
  EXPECT_TRUE(h.Logged("总共需要匹配几张:10"));
  EXPECT_EQ(pm->total, 10);
  EXPECT_EQ(pm->diff, 8);
  EXPECT_EQ(pm->cardCreateNum, 5);
  ASSERT_EQ((int)pm->tuning.positions.size(), 10);
  std::vector<GameObject*> board = Board();
  ASSERT_EQ(board.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(board[i]->name, std::to_string(i));
    EXPECT_EQ(Vector2(board[i]->position()), pm->tuning.positions[i]);
    EXPECT_EQ(board[i]->localScale(), Vector3(1, 1, 0));
  }
  EXPECT_EQ(pm->cardsGroupPos.size(), 4u);
  GameObject* p = pm->player.Get();
  EXPECT_EQ(p->name, "0");
  EXPECT_EQ(Vector2(p->position()), Vector2(0, -3.5f));
  // Num: black pictures on the player card, one colour on the board, scale 0.8.
  for (const char* q : kQuadrants) {
    EXPECT_EQ(QuadrantOf(p, q)->gameObject()->localScale(), Vector3(0.8f, 0.8f, 0));
    Color c = QuadrantOf(p, q)->color;
    EXPECT_EQ(Color(c.r, c.g, c.b, 1), Color::black());
    Color b = QuadrantOf(board[0], q)->color;
    Color b0 = QuadrantOf(board[0], kQuadrants[0])->color;
    EXPECT_EQ(Color(b.r, b.g, b.b, 1), Color(b0.r, b0.g, b0.b, 1));
    EXPECT_EQ(QuadrantOf(board[2], q)->sprite.path, pm->CurrentUseSprites[2].path);
  }
  // Matching the first card frees point 1; the next card takes point 6, the first unused one.
  MatchOnce();
  GameObject* next = BoardCard("6");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(Vector2(next->position()), pm->tuning.positions[6]);
  EXPECT_EQ(pm->cardsGroupPos.back(), pm->tuning.positions[0]);
  EXPECT_EQ(pm->player->name, "1");
}

TEST_F(PairTest, WithoutRandomPlacesEachNewCardTakesTheFirstPlaceNotYetUsed) {
  // A kind with more pictures than places, so that freed places come back into use.
  Load();
  Start("Word", 4, 1);
  ASSERT_GT(pm->total, (int)pm->tuning.positions.size());
  // The rule: freed places queue up behind the unused ones; a new card takes the queue's head.
  std::vector<Vector2> queue(pm->tuning.positions.begin() + 4, pm->tuning.positions.end());
  int made = 4;
  while (made < pm->total) {
    SCOPED_TRACE("card " + std::to_string(made));
    GameObject* twin = BoardCard(pm->player->name);
    ASSERT_NE(twin, nullptr);
    queue.push_back(twin->position());
    MatchOnce();
    GameObject* next = BoardCard(std::to_string(made));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Vector2(next->position()), queue.front());
    queue.erase(queue.begin());
    ++made;
  }
  EXPECT_EQ(pm->cardsGroupPos, queue);
}

TEST_F(PairTest, RandomPositionsAndOrderUseDistinctPoints) {
  Load();
  bool anyOutOfOrder = false, anySequenceShuffled = false;
  for (int round = 0; round < 4; ++round) {
    Start("Animal", 6, 1, true, false, true);
    std::vector<GameObject*> board = Board();
    ASSERT_EQ(board.size(), 6u);
    std::vector<Vector2> used;
    for (int i = 0; i < 6; ++i) {
      Vector2 p = board[i]->position();
      EXPECT_NE(std::find(pm->tuning.positions.begin(), pm->tuning.positions.end(), p), pm->tuning.positions.end());
      EXPECT_EQ(std::find(used.begin(), used.end(), p), used.end()) << "two cards on one point";
      EXPECT_EQ(std::find(pm->cardsGroupPos.begin(), pm->cardsGroupPos.end(), p), pm->cardsGroupPos.end());
      used.push_back(p);
      anyOutOfOrder |= !(p == pm->tuning.positions[i]);
      EXPECT_EQ(board[i]->name, std::to_string(pm->sequenceNum[i]));
    }
    EXPECT_EQ(pm->player->name, std::to_string(pm->sequenceNum[0]));
    std::vector<int> sorted = pm->sequenceNum;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < (int)sorted.size(); ++i) ASSERT_EQ(sorted[i], i);
    for (int i = 0; i < (int)pm->sequenceNum.size(); ++i) anySequenceShuffled |= pm->sequenceNum[i] != i;
  }
  EXPECT_TRUE(anyOutOfOrder);
  EXPECT_TRUE(anySequenceShuffled);
}

TEST_F(PairTest, ShapesMatchOnBothCards) {
  Load();
  // Shape randomisation off: the player wears the board template's own shape.
  Start("Vegetable", 4, 1);
  auto shape = [](GameObject* c, const char* part) { return c->Find(part)->GetComponent<SpriteRenderer>()->sprite.path; };
  GameObject* t = pm->card.Get();
  EXPECT_FALSE(shape(t, "ShapeBox").empty());
  EXPECT_EQ(shape(pm->player.Get(), "ShapeBox"), shape(t, "ShapeBox"));
  EXPECT_EQ(shape(pm->player.Get(), "ShapeColor"), shape(t, "ShapeColor"));
  // On: both take the drawn pair.
  bool sawAnother = false;
  std::string first = shape(t, "ShapeBox");
  for (int i = 0; i < 6; ++i) {
    Start("Vegetable", 4, 1, false, true);
    EXPECT_EQ(shape(pm->player.Get(), "ShapeBox"), pm->currentShapeSprite.path);
    EXPECT_EQ(shape(Board()[0], "ShapeBox"), pm->currentShapeSprite.path);
    EXPECT_EQ(shape(Board()[0], "ShapeColor"), pm->currentShapeContentSprite.path);
    sawAnother |= pm->currentShapeSprite.path != first;
  }
  EXPECT_TRUE(sawAnother);
}

TEST_F(PairTest, CardCountIsCutToTheItemsAndPoints) {
  Load();
  pm->tuning.positions.resize(7);
  Start("Num", 10, 1);
  EXPECT_EQ(Board().size(), 7u);
  EXPECT_EQ(pm->cardCreateNum, 6);
  EXPECT_TRUE(h.Logged("卡片数量 10 超出可用数量, 改为 7"));
  EXPECT_EQ(pm->cardCount, 10);  // the setting itself is kept for the next save
}

// ---------------------------------------------------------------- faded halves

TEST(PairFadedHalves, TableOfQuadrants) {
  using V = std::vector<std::string>;
  const std::string TL = kQuadrants[0], TR = kQuadrants[1], BL = kQuadrants[2], BR = kQuadrants[3];
  struct Row {
    int dir;
    V player, board;
  };
  const Row rows[] = {
      {1, {BL, BR}, {TL, TR}}, {2, {TL, TR}, {BL, BR}}, {3, {TR, BR}, {TL, BL}},
      {4, {TL, BL}, {TR, BR}}, {0, {}, {}},             {5, {}, {}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(FadedQuadrants(r.dir, true), r.player) << r.dir;
    EXPECT_EQ(FadedQuadrants(r.dir, false), r.board) << r.dir;
  }
  EXPECT_EQ(ShortestNumber(60), "60");
  EXPECT_EQ(ShortestNumber(37.5f), "37.5");
  EXPECT_EQ(ShortestNumber(100), "100");
}

TEST_F(PairTest, SliderAndDirectionsFadeTheCardsOnScreen) {
  Load();
  EXPECT_EQ(pm->dirNum, 1);
  // Before any game the controls change the setting and touch no card.
  Slider* slider = GameObject::FindPath("Canvas/SetCardOperate/SetCardOperateBox/Slider")->GetComponent<Slider>();
  slider->SetValue(30);
  EXPECT_EQ(pm->operateValue, 30);
  slider->SetValue(0);

  Start("Animal", 4, 1);
  GameObject* p = pm->player.Get();
  auto alpha = [](GameObject* c, const char* q) { return QuadrantOf(c, q)->color.a; };
  // Direction 1 with opacity 0: the player shows its top half, the board cards their bottom half.
  EXPECT_EQ(alpha(p, kQuadrants[0]), 1);
  EXPECT_EQ(alpha(p, kQuadrants[2]), 0);
  EXPECT_EQ(alpha(Board()[1], kQuadrants[0]), 0);
  EXPECT_EQ(alpha(Board()[1], kQuadrants[2]), 1);

  // The box opens with the eye button; direction 3, then the slider to 60.
  ASSERT_TRUE(h.Click("Canvas/SetCardOperate/OperateButton"));
  ASSERT_TRUE(h.Click("Canvas/SetCardOperate/SetCardOperateBox/Directions/Direction_3"));
  EXPECT_EQ(pm->dirNum, 3);
  Text* value = GameObject::FindPath("Canvas/SetCardOperate/SetCardOperateBox/CurrentValue")->GetComponent<Text>();
  EXPECT_EQ(value->text, "100");
  for (GameObject* c : Board())
    for (const char* q : kQuadrants) EXPECT_EQ(alpha(c, q), 1);
  slider->SetValue(60);
  EXPECT_EQ(value->text, "60");
  EXPECT_FLOAT_EQ(alpha(p, kQuadrants[1]), 0.6f);
  EXPECT_FLOAT_EQ(alpha(p, kQuadrants[3]), 0.6f);
  EXPECT_FLOAT_EQ(alpha(p, kQuadrants[0]), 1);
  for (GameObject* c : Board()) {
    EXPECT_FLOAT_EQ(alpha(c, kQuadrants[0]), 0.6f);
    EXPECT_FLOAT_EQ(alpha(c, kQuadrants[2]), 0.6f);
    EXPECT_FLOAT_EQ(alpha(c, kQuadrants[1]), 1);
  }
  // Another direction: everything opaque and the slider back at its maximum.
  ASSERT_TRUE(h.Click("Canvas/SetCardOperate/SetCardOperateBox/Directions/Direction_2"));
  EXPECT_EQ(pm->dirNum, 2);
  EXPECT_EQ(slider->value(), 100);
  EXPECT_EQ(value->text, "100");
  for (GameObject* c : Board())
    for (const char* q : kQuadrants) EXPECT_EQ(alpha(c, q), 1);
  for (const char* q : kQuadrants) EXPECT_EQ(alpha(p, q), 1);
  Text* l2 = GameObject::FindPath("Canvas/SetCardOperate/SetCardOperateBox/Directions/Direction_2/Label")->GetComponent<Text>();
  Text* l3 = GameObject::FindPath("Canvas/SetCardOperate/SetCardOperateBox/Directions/Direction_3/Label")->GetComponent<Text>();
  EXPECT_EQ(l2->color, Color::white());
  EXPECT_EQ(l3->color, Color(73 / 255.f, 176 / 255.f, 1, 1));
  // Cards made later use the new direction and opacity: after a match the new board card
  // fades its bottom half at 100 %.
  slider->SetValue(20);
  MatchOnce();
  GameObject* fresh = BoardCard("4");
  ASSERT_NE(fresh, nullptr);
  EXPECT_FLOAT_EQ(alpha(fresh, kQuadrants[2]), 0.2f);
  EXPECT_FLOAT_EQ(alpha(fresh, kQuadrants[0]), 1);
  EXPECT_FLOAT_EQ(alpha(pm->player.Get(), kQuadrants[0]), 0.2f);
}

// ---------------------------------------------------------------- dragging and judging

TEST_F(PairTest, DraggingOverTheTwinMatchesWithoutRelease) {
  Load();
  Start("Num", 4, 1);
  GameObject* twin = BoardCard("0");
  Vector3 to = twin->position();
  size_t clips = h.backend.played.size();
  PickAndMove(to);
  EXPECT_FALSE(pm->HasPlayer());
  EXPECT_EQ(BoardCard("0"), nullptr);
  auto played = h.Clips(clips);
  // The pick-up, then the name with a cheer under it; no drop: the card is already home.
  EXPECT_EQ(played, (std::vector<std::string>{std::string(sfx::pickUp) + ".wav", "voice/Num/cn/0.wav",
                                              std::string(sfx::cheer) + ".wav"}));
  // The copy flies in and goes; it does not follow the pointer.
  MoveTo(to, {6, -3, 0});
  GameObject* copy = pm->parent->Find("0(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_NEAR(copy->position().x, to.x, 0.01f);
  Drop({6, -3, 0});
  h.Run(4.2f);
  EXPECT_EQ(pm->parent->Find("0(Clone)"), nullptr);
  EXPECT_EQ(pm->player->name, "1");
  EXPECT_EQ(pm->wrongTime, 0);
}

struct PairWrongDrop : PairTest, ::testing::WithParamInterface<bool> {};

TEST_P(PairWrongDrop, CountsOnceUntilTheCardLeaves) {
  const bool touch = GetParam();
  {
    Load();
    Start("Num", 4, 1);
    GameObject* other = BoardCard("2");
    Vector3 at = other->position() + Vector3(0.7f, 0.5f, 0);
    size_t clips = h.backend.played.size();
    PickAndMove(at, touch);
    Drop(at, touch);
    EXPECT_EQ(pm->wrongTime, 1);
    EXPECT_TRUE(h.Logged("不一样"));
    EXPECT_EQ(Count(h.Clips(clips), "audio/common/wrong"), 1);
    EXPECT_EQ(Count(h.Clips(clips), sfx::pickUp), 1);
    EXPECT_EQ(Count(h.Clips(clips), sfx::drop), 1) << "a card let go anywhere but on its twin lands";
    EXPECT_EQ(GameObject::FindPath("Canvas/MessageUI/Wrong")->GetComponent<Text>()->text, "1");
    // Pressing and releasing again on the same spot counts nothing.
    touch ? h.TouchBegin(Screen(at)) : h.Press(Screen(at));
    h.Frame(3);
    Drop(at, touch);
    EXPECT_EQ(pm->wrongTime, 1);
    // Away from the card and back: the next drop counts, in whatever frame it falls
    // (physics steps every 0.02 s, so some frames have no step).
    Vector3 away{3, -3.5f, 0};
    for (int extra = 0; extra < 6; ++extra) {
      touch ? h.TouchBegin(Screen(at)) : h.Press(Screen(at));
      MoveTo(at, away, touch, 12);
      MoveTo(away, at, touch, 12);
      h.Frame(extra);
      Drop(at, touch);
    }
    EXPECT_EQ(pm->wrongTime, 7);
    // Farther than 0.8 across or 0.6 up: no wrong answer.
    Vector3 near = other->position() + Vector3(0.85f, 0, 0);
    touch ? h.TouchBegin(Screen(at)) : h.Press(Screen(at));
    MoveTo(at, away, touch, 12);
    MoveTo(away, near, touch, 12);
    Drop(near, touch);
    EXPECT_EQ(pm->wrongTime, 7);
  }
}
INSTANTIATE_TEST_SUITE_P(MouseAndTouch, PairWrongDrop, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Touch" : "Mouse"; });

// The grab box (1.6 across, 1.2 up) is wider than the card's collider: a press beside the card
// still picks it up.
TEST_F(PairTest, APressInTheGrabBoxPicksTheCardUp) {
  struct Case { Vector3 off; bool picked; };
  const Case cases[] = {{{1.5f, 0, 0}, true}, {{-1.5f, 0, 0}, true}, {{0, 1.1f, 0}, true}, {{1.4f, -1.1f, 0}, true},
                        {{1.7f, 0, 0}, false}, {{0, -1.3f, 0}, false}};
  Load();
  Start("Num", 4, 1);
  GameObject* p = pm->player.Get();
  Vector3 rest = p->position();
  for (const Case& c : cases) {
    h.Press(Screen(rest + c.off));
    EXPECT_EQ(pm->isTouch, c.picked) << c.off.x << "," << c.off.y;
    EXPECT_FLOAT_EQ(p->localScale().x, c.picked ? 1.2f : 1) << c.off.x << "," << c.off.y;
    h.Release(Screen(rest + c.off));
    EXPECT_FALSE(pm->isTouch);
  }
}

TEST_F(PairTest, TheCardStopsAtTheEdges) {
  Load();
  Start("Num", 4, 1);
  GameObject* p = pm->player.Get();
  PickAndMove({9.6f, -3.5f, 0});
  MoveTo({9.6f, -3.5f, 0}, {9.6f, -5.4f, 0});
  EXPECT_FLOAT_EQ(p->position().x, 8.2f);
  EXPECT_FLOAT_EQ(p->position().y, -4.08f);
  MoveTo({9.6f, -5.4f, 0}, {9.0f, 5.4f, 0}, false, 60);
  EXPECT_FLOAT_EQ(p->position().x, 8.2f);
  EXPECT_FLOAT_EQ(p->position().y, 4.08f);
  Drop({9.0f, 5.4f, 0});
  EXPECT_EQ(p->localScale(), Vector3(1, 1, 0));
  // A pointer that jumps farther than the grab box leaves the card behind.
  h.Press(Screen(p->position()));
  h.Move(Screen(Vector3{0, -3.5f, 0}));
  EXPECT_FLOAT_EQ(p->position().x, 8.2f);
  h.Release(Screen(Vector3{0, -3.5f, 0}));
}

TEST_F(PairTest, IdlePromptOnlyBetweenTheFirstMatchAndTheEnd) {
  Load();
  Start("Num", 3, 1);
  size_t clips = h.backend.played.size();
  h.Run(10);
  EXPECT_EQ(Count(h.Clips(clips), "audio/common/quick"), 0) << "no prompt on the first card";
  MatchOnce();
  clips = h.backend.played.size();
  h.Run(4);
  EXPECT_EQ(Count(h.Clips(clips), "audio/common/quick"), 0);
  h.Run(2.5f);
  EXPECT_EQ(Count(h.Clips(clips), "audio/common/quick"), 1);
  // Holding the card keeps the prompt away.
  clips = h.backend.played.size();
  h.Press(Screen(pm->player.Get()));
  h.Run(8);
  EXPECT_EQ(Count(h.Clips(clips), "audio/common/quick"), 0);
  h.Release(Screen(pm->player.Get()));
}

// ---------------------------------------------------------------- stars

TEST_F(PairTest, StarLimitsAreStrict) {
  Load();
  Start("Num", 3, 3);
  ASSERT_EQ(pm->diff, 6);
  struct Case {
    int total;
    float time;
    int wrong;
    int stars;
  };
  const Case cases[] = {
      {12, 72.f, 5, 2}, {12, 71.9f, 5, 3}, {12, 71.9f, 6, 2}, {12, 72.f, 6, 1}, {12, 0.f, 0, 3},
  };
  for (const Case& c : cases) {
    pm->total = c.total;
    pm->wrongTime = c.wrong;
    pm->starCount = 1;
    pm->SetStarCount(c.time);
    EXPECT_EQ(pm->starCount, c.stars) << c.time << " s, " << c.wrong << " wrong";
  }
  EXPECT_TRUE(h.Logged("获得一个星2"));
  EXPECT_TRUE(h.Logged("获得一个星3"));
}

// ---------------------------------------------------------------- whole games

TEST_F(PairTest, AChildPlaysAWholeGame) {
  Load();
  // The child opens the type strip, picks numbers, three cards, level 5, and presses start.
  ASSERT_TRUE(h.Click(std::string(kMenu) + "TypeScroll/Content/TypeToggle_Num"));
  ASSERT_TRUE(h.Click(std::string(kMenu) + "CountGroup/Count_3"));
  ASSERT_TRUE(h.Click(std::string(kMenu) + "LevelGroup/Level_5"));
  ASSERT_TRUE(h.Click(std::string(kMenu) + "StartButton"));
  h.Run(0.6f);
  EXPECT_FALSE(Shown("Canvas/Menu"));
  ASSERT_TRUE(pm->isGameStart);
  ASSERT_EQ(pm->total, 10);
  EXPECT_TRUE(Shown("Canvas/MessageUI"));
  EXPECT_EQ(GameObject::FindPath("Canvas/MessageUI/Level")->GetComponent<Text>()->text, "5");
  size_t clips = h.backend.played.size();

  // One wrong drop by finger on the way.
  {
    GameObject* other = AnyOtherCard();
    Vector3 at = other->position();
    PickAndMove(at, true);
    Drop(at, true);
    EXPECT_EQ(pm->wrongTime, 1);
  }
  // Then every card onto its twin, by mouse and by finger in turn.
  for (int i = 0; i < 10 && pm->HasPlayer(); ++i) MatchOnce(i % 2 == 1);
  h.Run(1);
  EXPECT_TRUE(h.Logged("游戏结束"));
  EXPECT_FALSE(pm->isGameStart);
  EXPECT_FALSE(Shown("Canvas/MessageUI"));
  EXPECT_FALSE(Shown("Canvas/SetCardOperate"));
  ASSERT_TRUE(Shown("Canvas/CompleteUI"));
  auto played = h.Clips(clips);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(Count(played, "voice/Num/cn/" + std::to_string(k) + ".wav"), 1) << k;
  EXPECT_EQ(Count(played, "audio/common/complete"), 1);
  EXPECT_EQ(GameObject::FindPath("Canvas/CompleteUI/Content/WrongTimes/Times")->GetComponent<Text>()->text, "1");
  std::string timeText = GameObject::FindPath("Canvas/CompleteUI/Content/TimeBox/TimeText")->GetComponent<Text>()->text;
  // The clock goes on after the end; the panel shows the time the game ended at.
  const GetTime& end = pm->gameCompleteTime;
  int endSeconds = end.hour * 3600 + end.minute * 60 + end.second;
  EXPECT_EQ(timeText, end.timeText());
  EXPECT_NE(timeText.find("秒"), std::string::npos);
  EXPECT_GT(pm->gameTime, endSeconds + 0.9f);
  // Ten items at level 5: under 20 s earns the time star, one wrong is under 2.
  EXPECT_LT(endSeconds, 20);
  EXPECT_EQ(pm->starCount, 3);
  h.Run(2.5f);
  for (int s = 1; s <= 3; ++s) {
    GameObject* star = GameObject::FindPath("Canvas/CompleteUI/Content/Star/Star_" + std::to_string(s) + "_Active");
    ASSERT_NE(star, nullptr);
    EXPECT_FLOAT_EQ(star->GetComponent<Image>()->color.a, 1);
    EXPECT_EQ(star->localScale(), Vector3(1, 1, 0));
  }

  // The result file.
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(XMLFileLoad::HistoryPath().c_str()));
  pugi::xml_node hist = doc.child("root").child("history");
  EXPECT_EQ(hist.attribute("star").as_int(), 3);
  EXPECT_EQ(hist.attribute("level").as_int(), 5);
  EXPECT_EQ(hist.attribute("time").as_int(), endSeconds);
  EXPECT_EQ(hist.attribute("wrong").as_int(), 1);

  // Later routines do nothing, and the clock keeps its place on the panel.
  h.Run(3);
  EXPECT_EQ(pm->playerIndex, pm->total + 1);
  EXPECT_FALSE(pm->HasPlayer());

  // Replay from the panel starts a fresh game with the same settings.
  ASSERT_TRUE(h.Click("Canvas/CompleteUI/Content/ReplayButton"));
  h.Run(0.6f);
  EXPECT_FALSE(Shown("Canvas/CompleteUI"));
  EXPECT_TRUE(pm->isGameStart);
  EXPECT_EQ(Board().size(), 3u);
  EXPECT_EQ(pm->wrongTime, 0);
}

TEST_F(PairTest, RestartInTheMiddleClearsTheBoard) {
  Load();
  Start("Word", 4, 2);
  MatchOnce();
  ASSERT_TRUE(h.Click("Canvas/RestartButton"));
  h.Frame();
  EXPECT_EQ(Board().size(), 4u);
  EXPECT_EQ(pm->player->name, "0");
  EXPECT_EQ(pm->playerIndex, 0);
  EXPECT_EQ(pm->parent->Find("0(Clone)"), nullptr);
  // Word at level 2: the player's letters are black, each board quadrant has its own colour.
  for (const char* q : kQuadrants) {
    Color c = QuadrantOf(pm->player.Get(), q)->color;
    EXPECT_EQ(Color(c.r, c.g, c.b, 1), Color::black());
  }
  EXPECT_EQ(QuadrantOf(Board()[0], kQuadrants[0])->sprite.path, "cards/Word/1/0.png");
}

TEST_F(PairTest, TheSettingsPanelStopsTheCardFromBeingDragged) {
  Load();
  Start("Num", 4, 1);
  ASSERT_TRUE(h.Click("Canvas/MenuButton"));
  ASSERT_TRUE(Shown("Canvas/Menu"));
  Vector3 before = pm->player->position();
  PickAndMove({0, 0, 0});
  Drop({0, 0, 0});
  EXPECT_EQ(pm->player->position(), before);
  ASSERT_TRUE(h.Click(std::string(kMenu) + "CloseButton"));
  EXPECT_FALSE(Shown("Canvas/Menu"));
  EXPECT_TRUE(pm->isGameStart);
}

}  // namespace
}  // namespace sprout
