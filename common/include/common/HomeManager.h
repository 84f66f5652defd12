#pragma once
// Scene switching, bound to the home page's tiles and every game's home button.
#include <string>

#include "engine/Engine.h"

namespace sprout {

class HomeManager : public Behaviour<HomeManager> {
 public:
  void GoToHome() { SceneManager::LoadScene("HomePage"); }
  // Any registered scene by name: what a game's home tile calls.
  void GoToScene(const std::string& scene) { SceneManager::LoadScene(scene); }
  void GoToPairGame() { SceneManager::LoadScene("PairGame"); }
  void GoToMazeGame() { SceneManager::LoadScene("MazeGame"); }
  void GoToFindGame() { SceneManager::LoadScene("FindGame"); }
  void GoToReadGame() { SceneManager::LoadScene("ReadGame"); }
  void GoToLinkGame() { SceneManager::LoadScene("LinkGame"); }
  void GoToColorGame() { SceneManager::LoadScene("ColorGame"); }
  void GoToWriteGame() { SceneManager::LoadScene("WriteGame"); }
  void GoToTurnGame() { SceneManager::LoadScene("TurnGame"); }
};

}  // namespace sprout
