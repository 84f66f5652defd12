#pragma once
// The intro, the home page's ability filter, its scrolling strip and the parents' instructions.
#include <string>
#include <vector>

#include "common/Common.h"

namespace sprout {

// Plays the intro and moves on to the home page once the video has stopped.
class LoginMovie : public Behaviour<LoginMovie> {
 public:
  Ref<VideoPlayer> loginVideo;
  bool isplaying = false;
  void Start() override;
  void Update() override;
  void IsPlaying();
  void GoToHome();
  void GoToPairGame();
};

// The filter button of the home page.
class BtnType : public Behaviour<BtnType> {
 public:
  Ref<GameObject> typeMenu;
  Ref<GameObject> gameGroup;
  Ref<Text> typeText;
  std::vector<std::string> types;
  void ShowTypeMenu();
  void HideTypeMenu();
  void OnClickTypeButton();
  void OnClickTypeItemButtom(GameObject* gameObject);
};

// A horizontal strip that rests at one of its two ends.
class TypeChooseScroll : public Behaviour<TypeChooseScroll> {
 public:
  Ref<ScrollRect> scrollRect;
  void Start() override;
  void OnBeginDrag();
  void OnEndDrag();
  void BtnScrollLeft();
  void BtnScrollRight();
};

// Centres the tiles when the filtered ones fit the strip's view (pads the content's row), and
// shows the arrows only while there is something to scroll to.
class TileStripFit : public Behaviour<TileStripFit> {
 public:
  Ref<GameObject> viewport;
  std::vector<Ref<GameObject>> arrows;
  float minPadding = 0;
  Ref<GameObject> emptyHint;  // shown when the filter leaves no tile
  void Update() override;
};

class InstructionUI : public Behaviour<InstructionUI> {
 public:
  Ref<GameObject> instructionUI;
  void ShowInstructionUI();
  void HideInstructionUI();
};

void RegisterShellScenes();

}  // namespace sprout
