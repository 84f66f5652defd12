#pragma once
// The corner's page of what the child knows: items known out of each type with their pictures,
// the characters the child can write, the five most missed, what is due; and per game the level
// now, how it moved, and a pin for the parents.
#include <string>
#include <vector>

#include "common/Common.h"

namespace sprout {

class CornerKnown : public Behaviour<CornerKnown> {
 public:
  Ref<GameObject> page;        // the overlay
  Ref<GameObject> types;       // one row a type
  Ref<GameObject> levels;      // one row a game
  std::vector<std::string> games;  // the games with levels, in tile order

  void Open();
  void Close();
  void Refresh();
  // The parents' pin for a game: automatic, then levels 1 to 5, then automatic again.
  void CyclePin(const std::string& game);
};

// The button that opens the page (bottom left of the corner) and the page, hidden.
CornerKnown* BuildCornerKnown(GameObject* canvas);

}  // namespace sprout
