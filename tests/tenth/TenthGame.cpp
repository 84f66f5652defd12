// The tenth game's rules: start shows the star, touching it ends the game.
#include "Tenth.h"

namespace sprout {

// Serves both the start button and the replay on the completion panel, so the settings panel may
// already be hidden here; hiding it again does no harm.
bool TenthGameManager::GameStart() {
  level = tuning.level;
  if (GameObject* p = settingsPanel.Get()) p->SetActive(false);
  if (GameObject* s = star.Get()) s->SetActive(true);
  if (GameObject* b = pauseButton.Get()) b->SetActive(true);
  FrameStart(*this, GetComponent<MessageUI>());
  return true;
}

void TenthGameManager::Touched() {
  // A touch outside a running game is dropped, so FrameClose is not reached twice by way of a
  // stale press.
  if (!isGameStart) return;
  if (GameObject* s = star.Get()) s->SetActive(false);
  if (GameObject* b = pauseButton.Get()) b->SetActive(false);
  FrameClose(*this, GetComponent<MessageUI>(), GetComponent<CompleteUI>(),
             StarLimits::TimeAndWrong(tuning.starTime, 1));
}

void TenthGameManager::OpenSettings() {
  if (GameObject* p = settingsPanel.Get()) p->SetActive(true);
}

}  // namespace sprout
