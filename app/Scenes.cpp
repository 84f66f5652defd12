#include "Scenes.h"

namespace sprout {
void RegisterShellScenes();

void RegisterAllScenes() {
  RegisterShellScenes();
  for (const GameRecord* game : GameList()) RegisterGame(*game);
}
}  // namespace sprout
