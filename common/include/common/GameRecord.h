#pragma once
// One record per game: its scene, its tile on the home page, the ability it trains and its
// builder. The tile opens the scene by its name. The app registers every record of the game list; the home page shows them in order.
#include <string>
#include <vector>

#include "common/HomeManager.h"
#include "engine/Engine.h"

namespace sprout {

// The ability a game trains (on tiles) or a filter item selects (on the drop-down's items).
class GameContentTypeElement : public Behaviour<GameContentTypeElement> {
 public:
  enum class GameType { All = 0, Cognition, Attentive, Memory, Logic, Emotion, Language };
  GameType gameType = GameType::All;
  GameContentTypeElement() = default;
  explicit GameContentTypeElement(GameType t) : gameType(t) {}
};
using GameType = GameContentTypeElement::GameType;

struct GameRecord {
  const char* scene;             // "PairGame", the name --scene and the driver use
  const char* tile;              // tiles/<tile>.png, and the tile object "<Tile>Tile"
  const char* name;              // the tile's Chinese name
  const char* nameEn;            // the tile's English name
  GameType ability;              // the home filter's tag
  const char* trains;            // the line for parents
  void (*build)();               // lays out the scene
  GameType also = GameType::All; // a second ability it trains, tagged and shown on the tile too
  // The day's path (the home page's today button): whether the game can be a step of it, and
  // the content types it may play there, "Animal,Fruit" ("" for a game without types).
  bool today = false;
  const char* todayTypes = "";
  // Draws one item of the game's own answers ("Color", "6_2") as its picture, a square of `side`
  // at `pos` under `parent`, for the corner's page of what is known; false where the type or
  // the item is not the game's. Games whose items are cards or text leave it out.
  bool (*itemPicture)(GameObject* parent, const std::string& name, const std::string& type, const std::string& item,
                      Vector2 pos, float side) = nullptr;
};

// The name of the game's tile object on the home page: "PairTile" for the tile "pair".
inline std::string TileObjectName(const GameRecord& game) {
  std::string name = game.tile;
  if (!name.empty()) name[0] = char(name[0] >= 'a' && name[0] <= 'z' ? name[0] - 'a' + 'A' : name[0]);
  return name + "Tile";
}

// Registers the game's scene and puts it on the home page, after the ones before; registering a
// scene name again replaces its record in place.
void RegisterGame(const GameRecord& game);
// The registered games in registration order (the tile order).
const std::vector<const GameRecord*>& RegisteredGames();

}  // namespace sprout
