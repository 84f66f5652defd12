#pragma once
// What the parents' corner tests share: a fresh record, the scenes registered, the corner opened.
#include <gtest/gtest.h>

#include "Corner.h"
#include "Scenes.h"
#include "common/Results.h"
#include "headless/TestHarness.h"
#include "store/TestRows.h"

namespace sprout {

class CornerFixture : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override {
    ResultStore::Reset();
    RegisterAllScenes();
  }
  void TearDown() override { ResultStore::Reset(); }
  void Open() {
    h.Load("ParentsCorner");
    h.Frame();
  }
};

}  // namespace sprout
