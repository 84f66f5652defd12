// The Turn game's scene loaded in the headless harness, for the game's test files.
#pragma once
#include <gtest/gtest.h>

#include "TurnGame.h"
#include "headless/TestHarness.h"

namespace sprout {

class TurnScene : public ::testing::Test {
 protected:
  Harness h;
  TurnGameManager* m = nullptr;
  void SetUp() override {
    RegisterGame(kTurnRecord);
    h.Load("TurnGame");
  }
};

}  // namespace sprout
