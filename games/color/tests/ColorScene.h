// The Color game's scene loaded in the headless harness, for the game's test files.
#pragma once
#include <gtest/gtest.h>

#include "ColorGame.h"
#include "headless/TestHarness.h"

namespace sprout {

class ColorScene : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override {
    RegisterGame(kColorRecord);
    h.Load("ColorGame");
    h.Frame();
    ASSERT_NE(m(), nullptr);
  }
  ColorGameManager* m() { return ColorGameManager::instance.Get(); }
};

}  // namespace sprout
