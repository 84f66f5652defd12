// The registered games.
#include "common/GameRecord.h"

#include <string_view>

#include "common/Feedback.h"

namespace sprout {

namespace {
std::vector<const GameRecord*>& Games() {
  static std::vector<const GameRecord*> games;
  return games;
}
}  // namespace

void RegisterGame(const GameRecord& game) {
  // Every game says what to do as its first screen (its settings panel) comes up.
  SceneManager::RegisterScene(game.scene, [build = game.build] {
    build();
    if (InstructionVoice* v = SceneInstructionVoice()) v->sayOnStart = true;
  });
  for (const GameRecord*& g : Games())
    if (std::string_view(g->scene) == game.scene) {
      g = &game;
      return;
    }
  Games().push_back(&game);
}

const std::vector<const GameRecord*>& RegisteredGames() { return Games(); }

}  // namespace sprout
