#include "Scenes.h"

// Each game folder exposes one registration function; this is the one list of them.
namespace sprout {
void RegisterShellScenes();
void RegisterPairGame();
void RegisterMazeGame();
void RegisterFindGame();
void RegisterLinkGame();
void RegisterColorGame();
void RegisterReadGame();
void RegisterTurnGame();
void RegisterWriteGame();
void RegisterPuzzleGame();

void RegisterAllScenes() {
  RegisterShellScenes();
  RegisterPairGame();
  RegisterMazeGame();
  RegisterFindGame();
  RegisterLinkGame();
  RegisterColorGame();
  RegisterReadGame();
  RegisterTurnGame();
  RegisterWriteGame();
  RegisterPuzzleGame();
}
}  // namespace sprout
