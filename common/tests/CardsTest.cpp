// Catalogue reading, the reading rule of toggle groups and the shuffles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "common/Common.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

// Checks how catalogue text becomes cards, how the card component filters and shares them, how
// toggle groups are read, and how the shuffles behave. The parser is fed literal text first, one
// case per rule; then CardData gets its text from a scene field or from a catalogue file. The
// toggle tests build a small settings panel and read it back as type, count or switch. The shuffle
// tests sort the result to compare its contents and check the order separately.
struct CatalogueCase {
  const char* what;
  const char* text;
  std::vector<std::vector<std::string>> cards;  // type, id, name, nameEn
};

class Catalogue : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(Catalogue, Parses) {
  Harness h;
  const auto& c = GetParam();
  auto cards = ParseCatalogue(c.text);
  // A wrong count ends the case, because the loop indexes both lists with the same i.
  ASSERT_EQ(cards.size(), c.cards.size()) << c.what;
  for (size_t i = 0; i < cards.size(); ++i) {
    EXPECT_EQ(cards[i]->type, c.cards[i][0]) << c.what;
    // The id is compared as text, so the field " +7 " must have been read as the number 7 to print
    // as "7".
    EXPECT_EQ(std::to_string(cards[i]->id), c.cards[i][1]) << c.what;
    EXPECT_EQ(cards[i]->name, c.cards[i][2]) << c.what;
    EXPECT_EQ(cards[i]->nameEn, c.cards[i][3]) << c.what;
  }
}

// A line is a comment only when its first field is exactly "#", so "#x" is a type. Four fields are
// needed and a fifth is ignored, which is why a carriage return ends up in nameEn for four fields
// but not for five. White space is accepted around the id and kept in the other fields.
INSTANTIATE_TEST_SUITE_P(
    Lines, Catalogue,
    ::testing::Values(
        CatalogueCase{"plain, in order", "Animal,0,猫,cat\nNum,3,四,four", {{"Animal", "0", "猫", "cat"}, {"Num", "3", "四", "four"}}},
        CatalogueCase{"comment with further fields", "#,type,id\nAnimal,1,狗,dog", {{"Animal", "1", "狗", "dog"}}},
        CatalogueCase{"lone # as last line", "Animal,1,狗,dog\n#", {{"Animal", "1", "狗", "dog"}}},
        CatalogueCase{"# followed by text is a card", "#x,2,a,b", {{"#x", "2", "a", "b"}}},
        CatalogueCase{"carriage return stays in the last field", "Animal,0,猫,cat\r\nNum,1,二,two\r",
                      {{"Animal", "0", "猫", "cat\r"}, {"Num", "1", "二", "two\r"}}},
        CatalogueCase{"carriage return stays in a fifth field, not in nameEn", "Word,0,A,a,x\r\nWord,1,B,b",
                      {{"Word", "0", "A", "a"}, {"Word", "1", "B", "b"}}},
        CatalogueCase{"fields are not trimmed", " Animal,0, 猫 ,cat ", {{" Animal", "0", " 猫 ", "cat "}}},
        CatalogueCase{"id with white space and sign", "Num, +7 ,八,eight\nNum,-1,负,minus",
                      {{"Num", "7", "八", "eight"}, {"Num", "-1", "负", "minus"}}},
        CatalogueCase{"bad lines skipped, the rest loads", "Animal,0,猫\nAnimal,x,狗,dog\nAnimal,2,牛,cow\n",
                      {{"Animal", "2", "牛", "cow"}}},
        CatalogueCase{"id beyond 32 bits skipped", "Num,99999999999,大,big\nNum,1,二,two", {{"Num", "1", "二", "two"}}}));

TEST(CatalogueErrors, SkippedLinesAreLoggedByNumber) {
  Harness h;
  auto cards = ParseCatalogue("Animal,0,猫,cat\nAnimal,1\nAnimal,one,狗,dog\nAnimal,3,牛,cow");
  ASSERT_EQ(cards.size(), 2u);
  // The fourth line becomes position 1, so a position in the list says nothing about the line it
  // came from.
  EXPECT_EQ(cards[1]->id, 3);
  EXPECT_TRUE(h.Logged("第 2 行"));
  EXPECT_TRUE(h.Logged("第 3 行"));
  EXPECT_FALSE(h.Logged("第 1 行"));
  EXPECT_FALSE(h.Logged("第 4 行"));
}

TEST(CardDataTest, LoadsOnCreationAndAnswersByExactType) {
  Harness h;
  // Fields set in a scene's layout are in place when the component wakes.
  SceneManager::RegisterScene("CardDataScene", [] {
    GameObject::Create("Manager")->AddComponent<CardData>()->cardDataExl =
        "Animal,0,猫,cat\nNum,0,一,one\n#,c\nAnimal,1,狗,dog";
  });
  h.Load("CardDataScene");
  auto* data = GameObject::FindPath("Manager")->GetComponent<CardData>();
  // Four lines give three cards, as the "#" line is a comment.
  ASSERT_EQ(data->cardData.size(), 3u);
  EXPECT_EQ(data->cardAll.size(), 3u);
  auto animals = data->GetCardsByType("Animal");
  ASSERT_EQ(animals.size(), 2u);
  EXPECT_EQ(animals[1]->name, "狗");
  EXPECT_TRUE(data->GetCardsByType("animal").empty());
  EXPECT_TRUE(data->GetCardsByType("").empty());
  auto a = data->GetCardsByType("All"), b = data->GetCardsByType("All");
  a.clear();
  EXPECT_EQ(b.size(), 3u);  // each call returns a list of its own
  EXPECT_EQ(b[0].get(), data->cardData[0].get());  // the records are shared
}

TEST(CardDataTest, ReadsTheBakedCatalogueWhenNoTextIsSet) {
  Harness h;
  if (!Files::Exists(Files::ContentFile("catalogue.csv"))) GTEST_SKIP() << "content not baked";
  auto* data = GameObject::Create("Manager")->AddComponent<CardData>();
  // The component has no text of its own, and it is read only after a frame has run.
  h.Frame();
  EXPECT_FALSE(data->GetCardsByType("Animal").empty());
  EXPECT_FALSE(data->GetCardsByType("People").empty());
}

TEST(CardDataTest, TheBakedCatalogueIsReadAndCheckedOncePerRun) {
  Harness h;
  std::string content = h.dataDir + "/content";
  std::filesystem::create_directories(content);
  { std::ofstream(content + "/catalogue.csv") << "Animal,0,猫,cat\nAnimal,x,狗,dog\nFruit,0,苹果,apple"; }
  // The temporary stream closes at the end of its statement, so the file is complete before the
  // engine is pointed at this folder.
  Engine::Get().Init(&h.backend, {content, h.dataDir, 1});
  // Every scene that shows cards reads the catalogue: here three managers and the banks' sizes.
  std::vector<CardData*> readers;
  for (int i = 0; i < 3; ++i) readers.push_back(GameObject::Create("Manager")->AddComponent<CardData>());
  h.Frame();
  // rfind with position 0 tests whether the text starts this way. This is one more read of the
  // catalogue after the three components, and it must not add to the log either.
  EXPECT_EQ(LoadCatalogueText().rfind("Animal,0,猫,cat\n", 0), 0u);
  int logged = 0;
  for (const std::string& l : Debug::Lines()) logged += l.find("卡片目录第 2 行") != std::string::npos;
  EXPECT_EQ(logged, 1);
  for (CardData* d : readers) {
    // The bad second line is dropped, so apple sits at position 1.
    ASSERT_EQ(d->cardData.size(), 2u);
    EXPECT_EQ(d->cardData[1]->name, "苹果");
    EXPECT_EQ(d->cardData[0].get(), readers[0]->cardData[0].get());  // one record for all
  }
  // Points the engine back at the usual test content, because the engine object outlives this
  // test.
  Engine::Get().Init(&h.backend, {SPROUT_TEST_CONTENT_DIR, h.dataDir, 1});
}

// Walks the enum values 0 to 10 through name and back, then checks that a name in the wrong case
// is refused.
TEST(TypeNames, RoundTrip) {
  for (int i = 0; i <= 10; ++i) {
    TypeElement t{};
    ASSERT_TRUE(ParseType(TypeName((TypeElement)i), t));
    EXPECT_EQ((int)t, i);
  }
  TypeElement t{};
  EXPECT_FALSE(ParseType("animal", t));
  EXPECT_EQ(TypeName(TypeElement::Appliances), "Appliances");
  EXPECT_EQ(TypeDisplayName(TypeElement::Animal), "动物");
}

// A group of toggles as a settings panel lays them out: two rows under one group object.
struct Group {
  GameObject* root;
  // In creation order, which is also tree order: the first half under Row1, the rest under Row2.
  std::vector<Toggle*> toggles;
};
// Each toggle carries a type and a count, so one group serves both readers. With four types,
// toggles 0 and 1 go to Row1, 2 and 3 to Row2.
Group MakeGroup(const std::vector<TypeElement>& types) {
  Group g{GameObject::CreateUI("TypeGroup", Canvas::Create("Canvas"))};
  GameObject* row1 = GameObject::CreateUI("Row1", g.root);
  GameObject* row2 = GameObject::CreateUI("Row2", g.root);
  for (size_t i = 0; i < types.size(); ++i) {
    Toggle* t = MakeToggle(i < types.size() / 2 ? row1 : row2, "T" + std::to_string(i), TypeDisplayName(types[i]),
                           {0, 0}, {200, 80});
    t->gameObject()->AddComponent<GameTypeElement>(types[i]);
    // Counts start at 1, which keeps them apart from the 0 that ReadCountGroup returns when no
    // toggle is on.
    t->gameObject()->AddComponent<CountControlElement>((int)i + 1);
    g.toggles.push_back(t);
  }
  return g;
}

TEST(ReadingRule, LastToggleOnInTreeOrderWins) {
  Harness h;
  Group g = MakeGroup({TypeElement::Num, TypeElement::Animal, TypeElement::Fruit, TypeElement::People});
  EXPECT_EQ(ReadTypeGroup(g.root), "");
  EXPECT_EQ(ReadCountGroup(g.root), 0);
  // Switched on before toggle 1 on purpose, so that the order of switching and the order in the
  // tree disagree.
  g.toggles[3]->SetIsOn(true);
  g.toggles[1]->SetIsOn(true);
  EXPECT_EQ(ReadTypeGroup(g.root), "People");  // later in the tree, though switched on earlier
  EXPECT_EQ(ReadCountGroup(g.root), 4);
  g.toggles[3]->gameObject()->SetActive(false);  // inactive toggles do not count
  EXPECT_EQ(ReadTypeGroup(g.root), "Animal");
  EXPECT_EQ(ReadCountGroup(g.root), 2);
  EXPECT_EQ(ReadTypeGroup(nullptr), "");
}

TEST(ReadingRule, LabelsAndSwitches) {
  Harness h;
  GameObject* root = GameObject::CreateUI("Group", Canvas::Create("Canvas"));
  Toggle* a = MakeToggle(root, "A", "3", {0, 0}, {200, 80});
  // This toggle comes last and will be on, but its label holds no number, so the 3 read from the
  // first one has to survive.
  Toggle* b = MakeToggle(root, "B", "多", {0, 0}, {200, 80});
  a->SetIsOn(true);
  b->SetIsOn(true);
  EXPECT_EQ(ReadCountGroupByLabel(root), 3);  // a label that is no number leaves the value
  EXPECT_TRUE(ReadSwitch(a->gameObject()));
  a->SetIsOn(false);
  EXPECT_FALSE(ReadSwitch(a->gameObject()));
  EXPECT_FALSE(ReadSwitch(root));  // no toggle there
}

TEST(Shuffles, RanNumList) {
  Harness h;
  EXPECT_TRUE(RandomFun::RanNumList(0).empty());
  EXPECT_TRUE(RandomFun::RanNumList(-3).empty());
  EXPECT_EQ(RandomFun::RanNumList(1), std::vector<int>{0});
  // A single shuffle may by chance leave the numbers in order, so one changed order in twenty runs
  // is enough. The contents are checked on each run.
  bool moved = false;
  for (int run = 0; run < 20; ++run) {
    auto v = RandomFun::RanNumList(8);
    auto s = v;
    std::sort(s.begin(), s.end());
    std::vector<int> want(8);
    std::iota(want.begin(), want.end(), 0);
    ASSERT_EQ(s, want);
    moved |= v != want;
  }
  EXPECT_TRUE(moved);
}

TEST(Shuffles, GuidOrderPicksDistinctIndices) {
  Harness h;
  auto all = GuidOrder(6, 6);
  auto s = all;
  std::sort(s.begin(), s.end());
  EXPECT_EQ(s, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  auto some = GuidOrder(10, 4);
  ASSERT_EQ(some.size(), 4u);
  std::sort(some.begin(), some.end());
  // On a sorted list std::unique returns the end only when no two neighbours are equal, so this
  // proves the four indices differ.
  EXPECT_EQ(std::unique(some.begin(), some.end()), some.end());
  EXPECT_TRUE(std::all_of(some.begin(), some.end(), [](int i) { return i >= 0 && i < 10; }));
  EXPECT_TRUE(GuidOrder(0, 3).empty());
  // Asking for more than there is gives what there is: 9 out of 3 returns 3 indices.
  EXPECT_EQ(GuidOrder(3, 9).size(), 3u);
}

}  // namespace
