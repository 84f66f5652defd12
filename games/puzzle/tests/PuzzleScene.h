// The puzzle's scene loaded in the headless harness (home is a bare stand-in), for the game's
// test files.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Puzzle.h"
#include "headless/TestHarness.h"

namespace sprout {

class PuzzleScene : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override {
    RegisterGame(kPuzzleRecord);
    SceneManager::RegisterScene("OtherScene", [] { BuildPuzzleManager(); });
    SceneManager::RegisterScene("HomePage", [] { GameObject::Create("Home"); });
    h.Load("PuzzleGame");
    h.Frame();
    ASSERT_NE(board(), nullptr);
  }
  PuzzleBoard* board() { return PuzzleBoard::instance.Get(); }
  PuzzleFileControl* loader() { return board()->loader.Get(); }
  // Runs driver lines; fails the test on a non-zero exit.
  std::string Run(const std::string& script) {
    std::string out;
    EXPECT_EQ(h.Script(script, &out), 0) << out;
    return out;
  }
};

}  // namespace sprout
