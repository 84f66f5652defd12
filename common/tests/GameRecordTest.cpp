// Registering games: the scene becomes loadable, the list keeps the registration order, and a
// second registration of a scene replaces its record where it stood.
#include <gtest/gtest.h>

#include "common/Common.h"
#include "headless/TestHarness.h"

using namespace sprout;

namespace {

int built = 0;
void BuildA() { ++built; GameObject::Create("A"); }
void BuildB() { GameObject::Create("B"); }

TEST(GameRecords, RegisterKeepsOrderAndReplacesByScene) {
  Harness h;
  static const GameRecord a{"TestA", "a", "甲", "A", GameType::Logic, "a", BuildA};
  static const GameRecord b{"TestB", "b", "乙", "B", GameType::Memory, "b", BuildB};
  static const GameRecord a2{"TestA", "a2", "甲二", "A2", GameType::Language, "a2", BuildA};
  auto index = [](const char* scene) {
    const auto& games = RegisteredGames();
    for (size_t i = 0; i < games.size(); ++i)
      if (std::string(games[i]->scene) == scene) return (int)i;
    return -1;
  };
  RegisterGame(a);
  RegisterGame(b);
  ASSERT_GE(index("TestA"), 0);
  EXPECT_EQ(index("TestB"), index("TestA") + 1);
  size_t count = RegisteredGames().size();
  RegisterGame(a2);
  EXPECT_EQ(RegisteredGames().size(), count);
  EXPECT_EQ(RegisteredGames()[index("TestA")], &a2);
  EXPECT_EQ(index("TestB"), index("TestA") + 1);
  built = 0;
  h.Load("TestA");
  EXPECT_EQ(built, 1);
  EXPECT_NE(GameObject::FindPath("A"), nullptr);
}

}  // namespace
