/*
 * Fills the scene registry from the shell and the game list, and joins finished games to the
 * result store through one hook.
 */
#include "Scenes.h"

#include "common/Feedback.h"
#include "common/Frame.h"
#include "common/Results.h"

namespace sprout {
void RegisterShellScenes();

void RegisterAllScenes() {
  UseOneVoice();
  RegisterShellScenes();
  for (const GameRecord* game : GameList()) RegisterGame(*game);
}

void RecordEveryGameResult() {
  static const int hook = AddFrameResultHook([](const GameResult& r) { RecordResult(r); });
  (void)hook;
}
}  // namespace sprout
