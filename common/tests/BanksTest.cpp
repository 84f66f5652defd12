// The banks filled from the content, their group choices, the clips and the card faces.
#include <gtest/gtest.h>

#include <set>

#include "common/Common.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

// Which group a returned picture list is, by the folder of its first picture.
std::string GroupOf(const std::vector<Sprite>& g) {
  // An empty list gets a name of its own, so a draw that returns nothing shows up as a wrong group
  // in the comparison instead of reading g[0] out of range.
  if (g.empty()) return "empty";
  const std::string& p = g[0].path;  // cards/<Type>/<group>/<id>.png
  // The search starts at index 6, just past "cards/", so it finds the slash that ends the type.
  // For "cards/Animal/2/0.png" b is 12, the next slash is at 14, and the one character between
  // them, "2", is returned.
  size_t b = p.find('/', 6);
  return p.substr(b + 1, p.find('/', b + 1) - b - 1);
}

// Repeats a random draw 200 times and returns the set of groups met. Comparing that set for
// equality checks two things at once: no unexpected group came up, and no expected one is missing.
// If three groups are equally likely, missing a given one has a chance of (2/3)^200, so the result
// is stable in practice.
std::set<std::string> Groups(std::function<std::vector<Sprite>()> draw) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) seen.insert(GroupOf(draw()));
  return seen;
}

// Spot-checks how list positions map to file paths. CreateContentBanks has to run first, because
// the instances read afterwards are the ones it fills.
TEST(Banks, FilledFromTheContentAndPublished) {
  Harness h;
  CreateContentBanks();
  auto* animal = AnimalManager::instance();
  ASSERT_NE(animal, nullptr);
  ASSERT_NE(CommonAudio::instance(), nullptr);
  // Index 2 is read below, so fewer than three animals ends the test here.
  ASSERT_GE(animal->spritesGroup_1.size(), 3u);
  EXPECT_EQ(animal->spritesGroup_2[2].path, "cards/Animal/2/2.png");
  EXPECT_EQ(animal->audiosGroup[2].path, "voice/Animal/cn/2.wav");
  EXPECT_EQ(animal->audioEnGroup[2].path, "voice/Animal/en/2.wav");
  EXPECT_EQ(animal->spritesGroup_1.size(), animal->audioEnGroup.size());
  EXPECT_EQ(NumManager::instance()->spritesGroup_6[0].path, "cards/Num/6/0.png");
  EXPECT_EQ(PeopleManager::instance()->spritesGroup_1[1].path, "cards/People/1/1.png");
  // The outer index is one below its folder number, while the inner index equals the file number:
  // [3][4] is count/4/4.png.
  EXPECT_EQ(NumManager::instance()->countImgs[3][4].path, "cards/Num/count/4/4.png");
  EXPECT_GE(CommonAudio::instance()->audioGreats.size(), 3u);
  // These clip files count from 1, unlike the card files, so index 0 is wrong_1.
  EXPECT_EQ(CommonAudio::instance()->audioWrongs[0].path, "audio/common/wrong_1.wav");
  // The number of the last clip must equal the list size, whatever amount of content there is:
  // with four clips it has to be what_4.wav.
  EXPECT_EQ(CommonAudio::instance()->audioWhat.back().path,
            "audio/common/what_" + std::to_string(CommonAudio::instance()->audioWhat.size()) + ".wav");
}

// Ties the catalogue to the banks and the disk: a card parsed from the text must be found by its
// type and id, and its first drawing and Chinese voice must exist as files. Without a catalogue
// file there is nothing to compare, so the test is skipped.
TEST(Banks, EveryCatalogueIdHasItsEntries) {
  Harness h;
  if (!Files::Exists(Files::ContentFile("catalogue.csv"))) GTEST_SKIP() << "content not baked";
  CreateContentBanks();
  for (auto& c : ParseCatalogue(LoadCatalogueText())) {
    CardFace f;
    // A failed lookup ends the test, since the paths checked next come from the face it fills.
    ASSERT_TRUE(LookupCardFace(*c, f)) << c->type << " " << c->id;
    EXPECT_TRUE(Files::Exists(Files::ContentFile(f.cardImgs[0].path))) << f.cardImgs[0].path;
    EXPECT_TRUE(Files::Exists(Files::ContentFile(f.cnAudio.path))) << f.cnAudio.path;
  }
}

TEST(GroupChoice, ByLevel) {
  Harness h;
  CreateContentBanks();
  auto* veg = VegetableManager::instance();
  // Level 3 adds group 2, and levels 4 and 5 add group 3. The levels tried on either side of 1 to
  // 5, namely 0 and 6, draw from group 1 alone.
  struct Case {
    int level;
    std::set<std::string> groups;
  } cases[] = {{0, {"1"}}, {1, {"1"}}, {2, {"1"}}, {3, {"1", "2"}}, {4, {"1", "2", "3"}}, {5, {"1", "2", "3"}}, {6, {"1"}}};
  for (auto& c : cases) EXPECT_EQ(Groups([&] { return veg->GroupsSprites(c.level); }), c.groups) << c.level;
  EXPECT_EQ(Groups([] { return ClothesManager::instance()->GroupsSprites(3); }), (std::set<std::string>{"1", "2"}));
}

TEST(GroupChoice, WordByNumberAndRandomByCount) {
  Harness h;
  CreateContentBanks();
  auto* word = WordManager::instance();
  // For words the argument selects the group directly and counts from 0, so 2 gives group 3. An
  // argument past the last group, such as 5, gives group 1.
  EXPECT_EQ(GroupOf(word->GroupsSprites(0)), "1");
  EXPECT_EQ(GroupOf(word->GroupsSprites(1)), "2");
  EXPECT_EQ(GroupOf(word->GroupsSprites(2)), "3");
  EXPECT_EQ(GroupOf(word->GroupsSprites(5)), "1");
  EXPECT_EQ(Groups([] { return NumManager::instance()->GroupsSprites(); }),
            (std::set<std::string>{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(Groups([] { return FruitManager::instance()->GroupsSprites(); }), (std::set<std::string>{"1", "2", "3"}));
  auto* animal = AnimalManager::instance();
  // The count limits the random draw: with 0 only the first group can come up.
  animal->spriteGroupNum = 0;
  EXPECT_EQ(Groups([&] { return animal->GroupsSprites(); }), std::set<std::string>{"1"});
  animal->spriteGroupNum = 5;  // draws past the last group fall back to the first
  EXPECT_EQ(Groups([&] { return animal->GroupsSprites(); }), (std::set<std::string>{"1", "2", "3"}));
  EXPECT_EQ(GroupOf(PeopleManager::instance()->GroupsSprites()), "1");
}

TEST(NumColours, DrawnFromTheirArrays) {
  Harness h;
  CreateContentBanks();
  auto* num = NumManager::instance();
  ASSERT_FALSE(num->numColor.empty());
  ASSERT_FALSE(num->numContentColor.empty());
  // Holds one key for each different colour drawn, so its size can be compared with the array at
  // the end.
  std::set<float> reds;
  for (int i = 0; i < 200; ++i) {
    Color c = num->RanColor();
    EXPECT_NE(std::find(num->numColor.begin(), num->numColor.end(), c), num->numColor.end());
    // Folds the three channels into one float that a set can order: (1, 0.5, 0) becomes 1 + 5 + 0
    // = 6. The size check after the loop relies on the colours of numColor having different keys.
    reds.insert(c.r + c.g * 10 + c.b * 100);
    Color d = num->RanContentColor();
    EXPECT_NE(std::find(num->numContentColor.begin(), num->numContentColor.end(), d), num->numContentColor.end());
  }
  EXPECT_EQ(reds.size(), num->numColor.size());
  // Empties the bank's own list, so this has to come after the checks that draw from it.
  num->numColor.clear();
  EXPECT_EQ(num->RanColor(), Color::white());  // no crash on an empty list
}

TEST(Clips, RandomClipPlaysOneAtTheCamera) {
  Harness h;
  CreateContentBanks();
  auto& greats = CommonAudio::instance()->audioGreats;
  std::set<std::string> heard;
  for (int i = 0; i < 60; ++i) {
    // The position before the call limits h.Clips to what this one call played.
    size_t from = h.backend.played.size();
    PlayRandomClip(greats);
    auto clips = h.Clips(from);
    ASSERT_EQ(clips.size(), 1u);
    heard.insert(clips[0]);
  }
  // Sixty draws have to reach each clip at least once, and the sizes match only if the clips have
  // different names.
  EXPECT_EQ(heard.size(), greats.size());
  size_t from = h.backend.played.size();
  // An empty list plays nothing and leaves a message in the log instead.
  PlayRandomClip({});
  EXPECT_TRUE(h.Clips(from).empty());
  EXPECT_TRUE(h.Logged("没有可播放的声音"));
}

// One lookup with its expected result. pic0 and pic2 are the paths wanted at positions 0 and 2 of
// the face, and the four paths stay unread when found is false.
struct FaceCase {
  const char* type;
  int id;
  bool found;
  const char* pic0;
  const char* pic2;
  const char* cn;
  const char* en;
};

class Faces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(Faces, LookupByTypeAndId) {
  Harness h;
  CreateContentBanks();
  const auto& c = GetParam();
  CardFace f;
  // A marker value: if the lookup fails it must still be there, which shows that the caller's face
  // was left alone.
  f.cnAudio.path = "untouched";
  bool found = LookupCardFace(Card(c.id, "名", "name", c.type), f);
  ASSERT_EQ(found, c.found) << c.type;
  if (!found) {
    EXPECT_EQ(f.cnAudio.path, "untouched");  // nothing filled
    return;
  }
  // Position 0 holds the drawing from group 1 and position 2 the one from group 3.
  EXPECT_EQ(f.cardImgs[0].path, c.pic0);
  EXPECT_EQ(f.cardImgs[2].path, c.pic2);
  EXPECT_EQ(f.cnAudio.path, c.cn);
  EXPECT_EQ(f.enAudio.path, c.en);
}

// The Word row expects the Chinese clip for both voices. The last four rows must find nothing: the
// type is matched with its case, "All" has no cards of its own, and the ids -1 and 500 lie outside
// the list.
INSTANTIATE_TEST_SUITE_P(
    PerType, Faces,
    ::testing::Values(
        FaceCase{"Num", 3, true, "cards/Num/1/3.png", "cards/Num/3/3.png", "voice/Num/cn/3.wav", "voice/Num/en/3.wav"},
        FaceCase{"Word", 1, true, "cards/Word/1/1.png", "cards/Word/3/1.png", "voice/Word/cn/1.wav", "voice/Word/cn/1.wav"},
        FaceCase{"Animal", 0, true, "cards/Animal/1/0.png", "cards/Animal/3/0.png", "voice/Animal/cn/0.wav",
                 "voice/Animal/en/0.wav"},
        FaceCase{"Vegetable", 2, true, "cards/Vegetable/1/2.png", "cards/Vegetable/3/2.png", "voice/Vegetable/cn/2.wav",
                 "voice/Vegetable/en/2.wav"},
        FaceCase{"Transport", 4, true, "cards/Transport/1/4.png", "cards/Transport/3/4.png", "voice/Transport/cn/4.wav",
                 "voice/Transport/en/4.wav"},
        FaceCase{"Clothes", 5, true, "cards/Clothes/1/5.png", "cards/Clothes/3/5.png", "voice/Clothes/cn/5.wav",
                 "voice/Clothes/en/5.wav"},
        FaceCase{"Article", 6, true, "cards/Article/1/6.png", "cards/Article/3/6.png", "voice/Article/cn/6.wav",
                 "voice/Article/en/6.wav"},
        FaceCase{"Appliances", 7, true, "cards/Appliances/1/7.png", "cards/Appliances/3/7.png",
                 "voice/Appliances/cn/7.wav", "voice/Appliances/en/7.wav"},
        // Fruit and People have their three drawings and both voices like the other emoji types.
        FaceCase{"Fruit", 1, true, "cards/Fruit/1/1.png", "cards/Fruit/3/1.png", "voice/Fruit/cn/1.wav",
                 "voice/Fruit/en/1.wav"},
        FaceCase{"People", 2, true, "cards/People/1/2.png", "cards/People/3/2.png", "voice/People/cn/2.wav",
                 "voice/People/en/2.wav"},
        FaceCase{"animal", 0, false, "", "", "", ""}, FaceCase{"All", 0, false, "", "", "", ""},
        FaceCase{"Animal", -1, false, "", "", "", ""}, FaceCase{"Animal", 500, false, "", "", "", ""}));

// Uses a type and id that would be found once the banks exist. Before CreateContentBanks the
// lookup must return false and leave the first picture empty.
TEST(FacesWithoutBanks, NothingFilled) {
  Harness h;
  CardFace f;
  EXPECT_FALSE(LookupCardFace(Card(0, "猫", "cat", "Animal"), f));
  EXPECT_TRUE(f.cardImgs[0].empty());
}

}  // namespace
