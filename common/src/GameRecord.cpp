// The registered games.
#include "common/GameRecord.h"

#include <string_view>

namespace sprout {

namespace {
std::vector<const GameRecord*>& Games() {
  static std::vector<const GameRecord*> games;
  return games;
}
}  // namespace

void RegisterGame(const GameRecord& game) {
  SceneManager::RegisterScene(game.scene, game.build);
  for (const GameRecord*& g : Games())
    if (std::string_view(g->scene) == game.scene) {
      g = &game;
      return;
    }
  Games().push_back(&game);
}

const std::vector<const GameRecord*>& RegisteredGames() { return Games(); }

}  // namespace sprout
