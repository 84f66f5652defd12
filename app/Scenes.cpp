/*
 * Registers shell scenes, then each listed game; a function-local static keeps repeated calls from
 * adding a second result hook.
 */
#include "Scenes.h"

#include "common/Frame.h"
#include "common/Results.h"

namespace sprout {
void RegisterShellScenes();

void RegisterAllScenes() {
  RegisterShellScenes();
  for (const GameRecord* game : GameList()) RegisterGame(*game);
}

void RecordEveryGameResult() {
  static const int hook = AddFrameResultHook([](const GameResult& r) { RecordResult(r); });
  (void)hook;
}
}  // namespace sprout
