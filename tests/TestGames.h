#pragma once
// The test build's games and their folders (build/test_games.txt, which CMake writes from the
// game lists): for the tests that look into each game's folder.
#include <fstream>
#include <string>
#include <vector>

#ifndef SPROUT_TEST_GAME_LIST
#define SPROUT_TEST_GAME_LIST ""
#endif

namespace sprout {

struct TestGame {
  std::string name, folder;  // "pair", its folder
};

inline std::vector<TestGame> TestGames() {
  std::vector<TestGame> out;
  std::ifstream in(SPROUT_TEST_GAME_LIST);
  for (std::string line; std::getline(in, line);) {
    size_t tab = line.find('\t');
    if (tab != std::string::npos) out.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return out;
}

}  // namespace sprout
