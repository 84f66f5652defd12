// The Pair game's manager: reading and saving the settings panel, setting up the board,
// the clock, the next player card, the end of the game and its stars.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <map>
#include <cstdlib>

#include "PairGame.h"

namespace sprout {

namespace {

Toggle* ToggleOf(const Ref<GameObject>& g) { return g ? g->GetComponent<Toggle>() : nullptr; }

// Keeps empty fields, so positions stay fixed: "a||b" gives three parts and an empty text gives
// one empty part. GetGame relies on this when it reads fields by index.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return out;
}

// "True" / "False" in any case.
bool ParseBool(const std::string& s, bool& out) {
  // out is written only for a recognised word; otherwise the caller's value stays untouched and
  // the result is false.
  std::string l;
  for (char c : s) l += (char)std::tolower((unsigned char)c);
  if (l == "true") return (out = true), true;
  if (l == "false") return (out = false), true;
  return false;
}

// A decimal integer with optional surrounding white space and sign.
bool ParseInt(const std::string& s, int& out) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace((unsigned char)s[b])) ++b;
  while (e > b && std::isspace((unsigned char)s[e - 1])) --e;
  if (b == e) return false;
  const char* first = s.data() + b;
  // std::from_chars takes a minus sign but no plus sign, so a plus is stepped over first.
  if (*first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, s.data() + e, out);
  // The whole text must be used up: "12a" stops at the "a" and fails, as does a number too large
  // for int. out may have been written even so, so callers must check the result before using it.
  return ec == std::errc() && ptr == s.data() + e;
}


}  // namespace

std::vector<std::string> FadedQuadrants(int dirNum, bool playerSide) {
  // Per direction 1 to 4: the two quadrant indices faded on the player card, then on the board card.
  struct Faded {
    int player[2], board[2];
  };
  // In each row the player pair and the board pair are complementary and together cover all four
  // quadrants. For direction 1 the player card fades its bottom half and the board card its top
  // half, so each shows the half the other lacks. A changed row must keep this.
  static constexpr Faded kFaded[4] = {
      {{2, 3}, {0, 1}},
      {{0, 1}, {2, 3}},
      {{1, 3}, {0, 2}},
      {{0, 2}, {1, 3}},
  };
  if (dirNum < 1 || dirNum > 4) return {};
  const int* pair = playerSide ? kFaded[dirNum - 1].player : kFaded[dirNum - 1].board;
  return {kQuadrants[pair[0]], kQuadrants[pair[1]]};
}

namespace {
// Each content type's board set-up; a type without an entry (All, Fruit, People) gives no pictures.
using TypeSetUp = void (*)(PublicManager&);

template <class Bank>
void LevelBankSetUp(PublicManager& m) {
  // A bank that is not in the scene leaves total at 0, which GameStart takes as "no pictures" and
  // stops. Any type used as Bank needs instance(), GroupsSprites(level) and audiosGroup.
  if (auto* b = Bank::instance()) m.InitOtherGameSprite(b->GroupsSprites(m.level), b->audiosGroup);
}

const std::map<TypeElement, TypeSetUp> kTypeSetUps = {
    {TypeElement::Num, [](PublicManager& m) { m.InitNumGameSprit(); }},
    {TypeElement::Animal, [](PublicManager& m) { m.InitAnimationGameSprite(); }},
    {TypeElement::Word, [](PublicManager& m) { m.InitWordGameSprite(); }},
    {TypeElement::Vegetable, LevelBankSetUp<VegetableManager>},
    {TypeElement::Transport, LevelBankSetUp<TransportManager>},
    {TypeElement::Clothes, LevelBankSetUp<ClothesManager>},
    {TypeElement::Article, LevelBankSetUp<ArticleManager>},
    {TypeElement::Appliances, LevelBankSetUp<AppliancesManager>},
};
}  // namespace

std::string ShortestNumber(float v) {
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  // std::to_chars writes no terminating zero, so the string is built from the range it reports.
  return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

SpriteRenderer* QuadrantOf(GameObject* card, const std::string& path) {
  if (!card) return nullptr;
  GameObject* q = card->Find(path);
  return q ? q->GetComponent<SpriteRenderer>() : nullptr;
}

void SetQuadrantScale(GameObject* card, Vector3 scale, float quadrantSide) {
  for (const char* path : kQuadrants) {
    GameObject* q = card ? card->Find(path) : nullptr;
    if (!q) continue;
    q->SetLocalScale(scale);
    // Pictures of every bank come out at the same size whatever scale their type uses.
    if (auto* sr = q->GetComponent<SpriteRenderer>(); sr && scale.x != 0 && scale.y != 0)
      sr->size = {quadrantSide / scale.x, quadrantSide / scale.y};
  }
}

void SetQuadrantSprite(GameObject* card, const Sprite& picture) {
  for (const char* path : kQuadrants)
    if (SpriteRenderer* sr = QuadrantOf(card, path)) {
      Rect uv = sr->sprite.uv;  // each quadrant keeps its own quarter of the picture
      sr->sprite = picture;
      sr->sprite.uv = uv;
    }
}

// ---------------------------------------------------------------- lifecycle

void PublicManager::Awake() {
  // The panel controls and the player card reach the manager through this reference, and they do
  // nothing while it is empty.
  instance_ = this;
  Input::SetMultiTouchEnabled(false);
  // A game left paused elsewhere must not freeze this one.
  EndPause();
  cardsGroupPos.clear();
}

void PublicManager::Start() { GetGame(); }

// A card that Destroy has marked but that still exists counts as absent, so the wait for the next
// card can begin at once after a match.
bool PublicManager::HasPlayer() const {
  GameObject* p = player.Get();
  return p && !p->destroyed();
}

bool PublicManager::InputBlocked() const {
  GameObject* m = menu.Get();
  GameObject* c = completeUI.Get();
  return (m && m->activeInHierarchy()) || (c && c->activeInHierarchy());
}

// ChangeCardOperate and ResetCardOperate take the board's tint from this card. A flying copy
// carries the player card's tint, which is black for glyphs, so the PairCard marker is what keeps
// that colour off the board.
GameObject* PublicManager::FirstBoardCard() const {
  GameObject* p = parent.Get();
  if (!p) return nullptr;
  for (int i = 0; i < p->childCount(); ++i) {
    GameObject* c = p->GetChild(i);
    if (c && !c->destroyed() && c->GetComponent<PairCard>()) return c;
  }
  return nullptr;
}

// ---------------------------------------------------------------- reading the panel

void PublicManager::SetGameType() {
  // The first toggle that is on decides. When none is on, gameType keeps its earlier value;
  // SetCardCount treats cardCount the same way.
  for (auto& g : typeList) {
    Toggle* t = ToggleOf(g);
    if (!t || !t->isOn()) continue;
    if (auto* e = g->GetComponent<GameTypeElement>()) gameType = e->typeElement;
    return;
  }
}

void PublicManager::SetRandomType() {
  for (auto& g : menuRanList) {
    Toggle* t = ToggleOf(g);
    if (!t) continue;
    bool state = t->isOn();
    if (g->name == "MenuToggle_Sequence")
      isSequenceRan = state;
    else if (g->name == "MenuToggle_Shape")
      isShapeRan = state;
    else if (g->name == "MenuToggle_Position")
      isPositionRan = state;
    else
      continue;
    if (auto* mm = g->GetComponent<MenuManager>()) mm->SetToggleTextColor(state, g.Get());
  }
}

void PublicManager::SetCardCount() {
  for (auto& g : countObjectList) {
    Toggle* t = ToggleOf(g);
    if (!t || !t->isOn()) continue;
    if (auto* e = g->GetComponent<CountControlElement>()) cardCount = e->value();
    return;
  }
}

void PublicManager::SetDiff() {
  // The position in the list gives the level, and a later toggle that is on overrides an earlier
  // one. With none on, the level stays as it was.
  for (size_t i = 0; i < levelList.size(); ++i)
    if (Toggle* t = ToggleOf(levelList[i]); t && t->isOn()) level = (int)i + 1;
  // Higher levels get a smaller allowance: level 1 gives 10, level 3 gives 6 and level 5 gives 2.
  // Limits builds both star limits from this number.
  if (level >= 1 && level <= 5) diff = 12 - 2 * level;
}

void PublicManager::SetGame() {
  XMLFileLoad::WriteXMLFile("/XmlFile/Config.xml", gameType, isSequenceRan, isShapeRan, isPositionRan, cardCount, level);
}

void PublicManager::SavePanel() {
  // Read what the panel shows into the fields only for the save, so a game on screen keeps
  // the level and limits it started with.
  TypeElement t = gameType;
  bool s = isSequenceRan, sh = isShapeRan, p = isPositionRan;
  int c = cardCount, l = level, d = diff;
  // SetGame writes from the fields, which is why they are overwritten here and put back
  // afterwards. A new panel setting has to be added to the saved copies, the reading and the
  // restoring alike, or saving would alter the running game.
  SetGameType();
  SetRandomType();
  SetCardCount();
  SetDiff();
  SetGame();
  gameType = t;
  isSequenceRan = s;
  isShapeRan = sh;
  isPositionRan = p;
  cardCount = c;
  level = l;
  diff = d;
}

// Sets the panel's toggles from the saved text and leaves the setting fields alone; GameStart
// reads those from the toggles. The fields are type, sequence, shape, position, count and level,
// numbered 0 to 5. The first missing or unreadable one ends the work, so toggles set before it
// keep their saved state and later ones keep the one they had.
void PublicManager::GetGame() {
  std::optional<std::string> saved = XMLFileLoad::ReadXMLFile();
  if (!saved) return;
  std::vector<std::string> f = Split(*saved, '|');
  auto field = [&](size_t i) -> const std::string* { return i < f.size() ? &f[i] : nullptr; };

  // Content type.
  TypeElement v;
  if (!field(0) || !ParseType(*field(0), v)) return;
  // typeList follows the order of TypeElement one place behind it, so the entry for a type is its
  // value minus one. The bounds check turns away types that have no toggle on the panel.
  int ti = (int)v - 1;
  if (ti < 0 || ti >= (int)typeList.size() || !ToggleOf(typeList[ti])) return;
  ToggleOf(typeList[ti])->SetIsOn(true);
  // The first five types are shown with the list scrolled to its start, the others with it
  // scrolled to its end, so the chosen toggle is in view.
  if (ScrollRect* sr = scrollRect.Get()) sr->SetHorizontalNormalizedPosition(ti < 5 ? 0.f : 1.f);

  // The three switches.
  for (auto& g : menuRanList) {
    if (!g) continue;
    size_t fi;
    if (g->name == "MenuToggle_Sequence")
      fi = 1;
    else if (g->name == "MenuToggle_Shape")
      fi = 2;
    else if (g->name == "MenuToggle_Position")
      fi = 3;
    else
      continue;
    bool on;
    if (!field(fi) || !ParseBool(*field(fi), on)) return;
    if (Toggle* t = ToggleOf(g)) t->SetIsOn(on);
    if (auto* mm = g->GetComponent<MenuManager>()) mm->SetToggleTextColor(on, g.Get());
  }

  // Card count: only the counts the panel offers.
  int count;
  if (!field(4) || !ParseInt(*field(4), count)) return;
  static const int kCounts[5] = {10, 8, 6, 4, 3};
  // A saved count that is not among the five, such as 5, changes no toggle but still lets the
  // level be read. The order of kCounts must match that of countObjectList.
  for (int i = 0; i < 5; ++i)
    if (kCounts[i] == count && i < (int)countObjectList.size())
      if (Toggle* t = ToggleOf(countObjectList[i])) t->SetIsOn(true);

  // Level.
  int L;
  if (!field(5) || !ParseInt(*field(5), L)) return;
  if (L < 1 || L > (int)levelList.size()) return;
  if (Toggle* t = ToggleOf(levelList[L - 1])) t->SetIsOn(true);
}

// ---------------------------------------------------------------- starting a game

void PublicManager::ResetStars() { ResetCompletePanel(CompletePanelPartsOf(completeUI.Get())); }

void PublicManager::ReStartGame() {
  // The waiting routine is stopped first; otherwise it could wake in the new game and move
  // playerIndex on. The old cards are cleared here because GameStart itself removes none.
  StopCoroutine("delayCreatePlayer");
  if (GameObject* p = player.Get()) Destroy(p);
  player = nullptr;
  if (GameObject* p = parent.Get()) p->DestroyChildren();
  GameStart();
}

// The panel is read first, since the set-up below depends on type, level and switches. The set-up
// then edits the card template and fills total, and only after that are cards copied from the
// template. isGameStart becomes true once the board stands, so Update asks for no further player
// card before that.
void PublicManager::GameStart() {
  ResetStars();
  playerIndex = 0;
  SetGameType();
  SetRandomType();
  SetCardCount();
  SetDiff();
  if (gameType < TypeElement::Num || gameType > TypeElement::Appliances) {
    Debug::Log("配对游戏不支持这个内容类型: " + sprout::TypeName(gameType));
    isGameStart = false;
    total = 0;
    return;
  }
  BackgroundImgRan();
  cardsGroupPos = tuning.positions;
  InitCardShape(isShapeRan);
  // Emptied before the set-up runs, so a type whose bank is absent cannot go on with the pictures
  // and total of the previous game.
  total = 0;
  CurrentUseSprites.clear();
  currentAudio.clear();
  if (auto setUp = kTypeSetUps.find(gameType); setUp != kTypeSetUps.end()) setUp->second(*this);
  if (total <= 0) {
    Debug::Log("配对游戏没有图片: " + sprout::TypeName(gameType));
    isGameStart = false;
    return;
  }
  // The board never starts with more cards than there are items or places. With 10 asked for, 8
  // pictures and 10 places, it starts with 8.
  boardCount = std::min({cardCount, total, (int)tuning.positions.size()});
  if (boardCount < cardCount)
    Debug::Log("卡片数量 " + std::to_string(cardCount) + " 超出可用数量, 改为 " + std::to_string(boardCount));
  CreatePlayer(playerIndex);
  CreateCardsGroup();
  Debug::Log("总共需要匹配几张:" + std::to_string(total));
  isGameStart = true;
  gameTime = 0;
  wrongTime = 0;
  starCount = 1;
  durationPlay = 0;
  isTouch = false;
  ShowMessageUI();
  if (GameObject* s = setCardOperate.Get()) s->SetActive(true);
  SayInstruction();
  RestartAnswerClock();
}

void PublicManager::InitCardShape(bool isShape) {
  if (!isShape || shapeSprites.empty()) return;
  int i = Random::Range(0, (int)shapeSprites.size());
  currentShapeSprite = shapeSprites[i];
  currentShapeContentSprite = i < (int)shapeContentSprites.size() ? shapeContentSprites[i] : Sprite{};
  currentShapeScale = i < (int)shapeScales.size() ? shapeScales[i] : 1.f;
  // The shape is put on the template itself, so each board card copied later wears it. It also
  // stays there for a later game without random shapes, and for that reason CreatePlayer then
  // reads the shape from the template.
  if (GameObject* c = card.Get()) {
    if (GameObject* b = c->Find("ShapeBox")) {
      b->SetLocalScale({currentShapeScale, currentShapeScale, 1});
      if (auto* sr = b->GetComponent<SpriteRenderer>()) sr->sprite = currentShapeSprite;
    }
    if (GameObject* f = c->Find("ShapeColor")) {
      f->SetLocalScale({currentShapeScale, currentShapeScale, 1});
      if (auto* sr = f->GetComponent<SpriteRenderer>()) sr->sprite = currentShapeContentSprite;
    }
  }
}

namespace {
// The board template's "ShapeColor" tint and the quadrants' look.
void PrepareTemplate(GameObject* card, Vector3 scale, float side) {
  if (!card) return;
  if (GameObject* f = card->Find("ShapeColor"))
    if (auto* sr = f->GetComponent<SpriteRenderer>())
      if (auto* num = NumManager::instance()) sr->color = num->RanContentColor();
  SetQuadrantScale(card, scale, side);
}
void TintQuadrants(GameObject* card, Color c) {
  for (const char* path : kQuadrants)
    if (SpriteRenderer* sr = QuadrantOf(card, path)) sr->color = c;
}
}  // namespace

void PublicManager::SetUpBoard(const std::vector<Sprite>& sprites, const std::vector<AudioClip>& audioClips,
                               Vector3 quadrantScale, const std::function<void(GameObject*)>& tint) {
  // The sprites and clips are parallel lists indexed by item number: the same number picks the
  // picture, names the card and selects the spoken name. total counts the pictures, so it is also
  // the number of matches in a game.
  CurrentUseSprites = sprites;
  currentAudio = audioClips;
  GameObject* c = card.Get();
  PrepareTemplate(c, quadrantScale, tuning.quadrantSide);
  tint(c);
  total = (int)CurrentUseSprites.size();
  InitCardGroup(total);
}

void PublicManager::InitNumGameSprit() {
  NumManager* b = NumManager::instance();
  if (!b) return;
  SetUpBoard(b->GroupsSprites(), b->audiosGroup, tuning.glyphQuadrants, [b](GameObject* c) { TintQuadrants(c, b->RanColor()); });
}

void PublicManager::InitAnimationGameSprite() {
  if (AnimalManager* b = AnimalManager::instance()) InitOtherGameSprite(b->GroupsSprites(), b->audiosGroup);
}

void PublicManager::InitWordGameSprite() {
  WordManager* b = WordManager::instance();
  if (!b) return;
  int n = 0;
  // Levels 1 and 2 keep n at 0, the plain letters tinted below. From level 3 on n is not 0 and the
  // quadrants stay white. CreatePlayer makes the same split through letterDrawingsFrom, so the two
  // must change together.
  if (level == 3)
    n = Random::Range(1, 2);
  else if (level == 4 || level == 5)
    n = Random::Range(1, 3);
  SetUpBoard(b->GroupsSprites(n), b->audiosGroup, tuning.glyphQuadrants, [n](GameObject* c) {
    if (n != 0) {
      TintQuadrants(c, Color::white());
    } else if (NumManager* num = NumManager::instance()) {
      // The plain letters: every quadrant its own colour.
      for (const char* path : kQuadrants)
        if (SpriteRenderer* sr = QuadrantOf(c, path)) sr->color = num->RanColor();
    }
  });
}

void PublicManager::InitOtherGameSprite(const std::vector<Sprite>& sprites, const std::vector<AudioClip>& audioClips) {
  SetUpBoard(sprites, audioClips, tuning.pictureQuadrants, [](GameObject* c) { TintQuadrants(c, Color::white()); });
}

void PublicManager::InitCardGroup(int num) {
  if (isSequenceRan) {
    // Random order: the child's due and missed items first (the learning model's choice).
    std::vector<std::string> items;
    for (int i = 0; i < num; ++i) items.push_back(std::to_string(i));
    sequenceNum = ChooseItems(sprout::TypeName(gameType), items, cardCount);
  } else {
    sequenceNum.clear();
    for (int i = 0; i < num; ++i) sequenceNum.push_back(i);
  }
}

int PublicManager::ItemOf(int position) const {
  // In random order the position is looked up in sequenceNum, and one outside that list stands for
  // itself. CreatePlayer and CreateCard both go through here, so position n means the same item on
  // either side.
  if (isSequenceRan) return position >= 0 && position < (int)sequenceNum.size() ? sequenceNum[position] : position;
  return position;
}

void PublicManager::CreatePlayer(int num) {
  GameObject* t = playerObj.Get();
  if (!t) return;
  GameObject* p = Instantiate(t, playerParent.Get());
  if (!p) return;
  player = p;
  p->SetPosition({tuning.playerPosition.x, tuning.playerPosition.y, 0});
  // Numbers and letters are white glyphs drawn black, save the letters' colour drawings; every
  // other type is a drawing shown as it is.
  if (gameType >= TypeElement::Num && gameType <= TypeElement::Appliances) {
    const bool glyph = gameType == TypeElement::Num || gameType == TypeElement::Word;
    const bool drawn = !glyph || (gameType == TypeElement::Word && level >= tuning.letterDrawingsFrom);
    // The tint has to come before the fade at the end of this method, because it sets all four
    // quadrants and would undo the lowered alpha.
    TintQuadrants(p, drawn ? Color::white() : Color::black());
    SetQuadrantScale(p, glyph ? tuning.glyphQuadrants : tuning.pictureQuadrants, tuning.quadrantSide);
  }
  int k = ItemOf(num);
  if (k >= 0 && k < (int)CurrentUseSprites.size()) SetQuadrantSprite(p, CurrentUseSprites[k]);
  p->name = std::to_string(k);
  // Without a drawn shape the player card wears the board template's own, so both always match.
  Sprite box = currentShapeSprite, fill = currentShapeContentSprite;
  Vector3 shapeScale{currentShapeScale, currentShapeScale, 1};
  if (!isShapeRan || box.empty()) {
    if (GameObject* c = card.Get()) {
      if (GameObject* b = c->Find("ShapeBox")) {
        shapeScale = b->localScale();
        if (auto* sr = b->GetComponent<SpriteRenderer>()) box = sr->sprite;
      }
      if (GameObject* f = c->Find("ShapeColor"))
        if (auto* sr = f->GetComponent<SpriteRenderer>()) fill = sr->sprite;
    }
  }
  if (GameObject* b = p->Find("ShapeBox")) {
    b->SetLocalScale(shapeScale);
    if (auto* sr = b->GetComponent<SpriteRenderer>()) sr->sprite = box;
  }
  if (GameObject* f = p->Find("ShapeColor")) {
    f->SetLocalScale(shapeScale);
    if (auto* sr = f->GetComponent<SpriteRenderer>()) sr->sprite = fill;
  }
  SpriteRenderer* tl = QuadrantOf(p, kQuadrants[0]);
  Color base = tl ? tl->color : Color::white();
  for (const std::string& path : FadedQuadrants(dirNum, true))
    if (SpriteRenderer* sr = QuadrantOf(p, path)) sr->color = {base.r, base.g, base.b, operateValue * 0.01f};
}

void PublicManager::CreateCardsGroup() {
  for (int i = 0; i < boardCount; ++i) CreateCard(i);
  // This is the number of the last card made, not a count. With 4 cards on the board and a total
  // of 10 it starts at 3; the first match makes card 4, and the seventh reaches 10 and makes none.
  cardCreateNum = boardCount - 1;
}

void PublicManager::CreateCard(int num) {
  GameObject* t = card.Get();
  if (!t) return;
  if (cardsGroupPos.empty()) {
    Debug::Log("配对游戏没有空位放新卡片");
    return;
  }
  GameObject* c = Instantiate(t, parent.Get());
  if (!c) return;
  c->SetLocalScale({tuning.heldScale, tuning.heldScale, 0});
  int k = ItemOf(num);
  if (k >= 0 && k < (int)CurrentUseSprites.size()) SetQuadrantSprite(c, CurrentUseSprites[k]);
  c->name = std::to_string(k);
  // Without random positions the front of the list is taken. With 4 of 10 places filled, the first
  // new card goes to the fifth place, and a place freed by a match waits behind the unused ones.
  int j = isPositionRan ? Random::Range(0, (int)cardsGroupPos.size()) : 0;
  Vector2 pos = cardsGroupPos[j];
  c->SetPosition({pos.x, pos.y, 0});
  cardsGroupPos.erase(cardsGroupPos.begin() + j);
  DOScale(c, Vector3{1, 1, 0}, tuning.cardGrowTime);
  SpriteRenderer* bl = QuadrantOf(c, kQuadrants[2]);
  Color base = bl ? bl->color : Color::white();
  // The current direction and slider value are applied at birth, so a card added in mid-game looks
  // like those already there.
  for (const std::string& path : FadedQuadrants(dirNum, false))
    if (SpriteRenderer* sr = QuadrantOf(c, path)) sr->color = {base.r, base.g, base.b, operateValue * 0.01f};
}

void PublicManager::BackgroundImgRan() {
  if (backgrounds.empty()) return;
  if (Image* img = background.Get()) img->sprite = backgrounds[Random::Range(0, (int)backgrounds.size())];
}

void PublicManager::SetMessageText(const Ref<Text>& slot, const std::string& text) {
  if (Text* t = slot.Get()) t->text = text;
}

void PublicManager::ShowMessageUI() {
  if (GameObject* m = messageUI.Get()) m->SetActive(true);
  SetMessageText(barLevel, std::to_string(level));
  SetMessageText(barTime, "00 : 00 : 00");
  SetMessageText(barWrong, "0");
  ApplyGentleBar(messageUI.Get());
}

void PublicManager::HideMessageUI() {
  if (GameObject* m = messageUI.Get()) m->SetActive(false);
}

void PublicManager::SetWrongText() { SetMessageText(barWrong, std::to_string(wrongTime)); }

// ---------------------------------------------------------------- card-operate

void PublicManager::ChangeCardOperate(int value, int index) {
  GameObject* p = HasPlayer() ? player.Get() : nullptr;
  GameObject* first = FirstBoardCard();
  if (!p || !first) return;
  float a = value * 0.01f;
  SpriteRenderer* ptl = QuadrantOf(p, kQuadrants[0]);
  SpriteRenderer* bbl = QuadrantOf(first, kQuadrants[2]);
  if (!ptl || !bbl) return;
  Color pc = ptl->color, bc = bbl->color;
  std::vector<std::string> playerSide = FadedQuadrants(index, true);
  std::vector<std::string> boardSide = FadedQuadrants(index, false);
  // An index outside 1 to 4 fades nothing. The tints were read before any write, and only their
  // red, green and blue are used, so repeated slider moves change the alpha and not the hue.
  if (playerSide.empty()) return;
  for (auto& path : playerSide)
    if (SpriteRenderer* sr = QuadrantOf(p, path)) sr->color = {pc.r, pc.g, pc.b, a};
  GameObject* board = parent.Get();
  for (int i = 0; i < board->childCount(); ++i) {
    GameObject* c = board->GetChild(i);
    if (!c || c->destroyed()) continue;
    for (auto& path : boardSide)
      if (SpriteRenderer* sr = QuadrantOf(c, path)) sr->color = {bc.r, bc.g, bc.b, a};
  }
}

void PublicManager::ResetCardOperate() {
  GameObject* p = HasPlayer() ? player.Get() : nullptr;
  GameObject* first = FirstBoardCard();
  if (!p || !first) return;
  SpriteRenderer* ptl = QuadrantOf(p, kQuadrants[0]);
  SpriteRenderer* bbl = QuadrantOf(first, kQuadrants[2]);
  if (!ptl || !bbl) return;
  Color pc = ptl->color, bc = bbl->color;
  for (const char* path : kQuadrants)
    if (SpriteRenderer* sr = QuadrantOf(p, path)) sr->color = {pc.r, pc.g, pc.b, 1};
  GameObject* board = parent.Get();
  for (int i = 0; i < board->childCount(); ++i) {
    GameObject* c = board->GetChild(i);
    if (!c || c->destroyed()) continue;
    for (const char* path : kQuadrants)
      if (SpriteRenderer* sr = QuadrantOf(c, path)) sr->color = {bc.r, bc.g, bc.b, 1};
  }
}

// ---------------------------------------------------------------- play

void PublicManager::Update() {
  if (isGameStart && playerIndex < total) StartCoroutine("delayCreatePlayer", delayCreatePlayer());
  // While a player card lives, the routine is stopped in the same frame it is asked for. The wait
  // therefore runs only after a match has destroyed the card.
  if (HasPlayer()) StopCoroutine("delayCreatePlayer");
  float dt = Time::deltaTime();
  gameTime += dt;
  SetMessageText(barTime, GetTime(gameTime).timeFormat());
  // playerIndex is 0 until the second player card is due, so no prompt comes during the first one.
  // Afterwards the idle time builds up only while the card is neither held nor covered, and it
  // starts again after each prompt.
  if (playerIndex > 0) {
    // Under the menu or the completion panel the card cannot be dragged: nothing to hurry.
    if (isTouch || InputBlocked()) {
      durationPlay = 0;
    } else {
      durationPlay += dt;
      if (durationPlay > tuning.idlePrompt) {
        durationPlay = 0;
        PlayHurryUp();
      }
    }
  }
}

Routine PublicManager::delayCreatePlayer() {
  co_await WaitForSeconds(tuning.nextPlayerDelay);
  // The state is checked again after the wait. With a total of 10, the match of card 9 raises
  // playerIndex to 10, no card is made, and the test below ends the game.
  if (!HasPlayer() && playerIndex < total) {
    ++playerIndex;
    if (playerIndex < total) {
      CreatePlayer(playerIndex);
      if (GameObject* p = player.Get()) p->SetPosition({tuning.playerPosition.x, tuning.playerPosition.y, 0});
    }
  }
  if (!HasPlayer() && playerIndex == total) EndGame();
}

void PublicManager::EndGame() {
  // One past total fails both the test for a next card and the test for the end, so the ending
  // cannot run twice.
  playerIndex = total + 1;
  isGameStart = false;
  // Update sees the card as held and keeps the idle time at zero, so no prompt sounds after the
  // game is over.
  isTouch = true;
  Debug::Log("游戏结束");
  if (GameObject* s = setCardOperate.Get()) s->SetActive(false);
  HideMessageUI();
  if (auto* ca = CommonAudio::instance()) PlayRandomClip(ca->audioCompletes);
  gameCompleteTime = GetTime(gameTime);
  Debug::Log(gameCompleteTime.timeText());
  CompletePanelParts done = CompletePanelPartsOf(completeUI.Get());
  if (done.panel) {
    done.panel->SetActive(true);
    done.panel->SetAsLastSibling();
    if (done.wrong) done.wrong->text = std::to_string(wrongTime);
    if (done.time) done.time->text = gameCompleteTime.timeText();
    ApplyGentleComplete(done.panel);
  }
  // This has to run before the history is written, because it sets the starCount stored there.
  SetStarCount(gameTime);
  XMLFileLoad::WriteHistoryXML(starCount, level, (int)gameTime, wrongTime);
  GameResult result{.game = SceneManager::ActiveSceneName(),
                    .type = sprout::TypeName(gameType),
                    .count = cardCount,
                    .level = level,
                    .switches = SwitchText({{"sequence", isSequenceRan}, {"shape", isShapeRan}, {"position", isPositionRan}}),
                    .stars = EarnedStars(gameTime).stars(),  // gentle or not, what the level reads
                    .seconds = gameTime,
                    .wrong = wrongTime,
                    .gentle = ParentSettings::GentleMode()};
  ReportGameResult(result);
  AfterFinishedGame(result, completeUI.Get());
}

// For a total of 10 at level 3, diff is 6, which gives a time limit of 60 seconds and a limit of 6
// for wrong drops.
StarLimits PublicManager::Limits() const { return StarLimits::TimeAndWrong((float)(total * diff), (float)diff); }

StarTests PublicManager::EarnedStars(float time) const { return TestStars(time, wrongTime, Limits()); }

void PublicManager::SetStarCount(float time) {
  starCount = FrameStars(time, wrongTime, Limits());
  for (int n = 2; n <= starCount; ++n) Debug::Log("获得一个星" + std::to_string(n));
  ShowStars(CompletePanelPartsOf(completeUI.Get()), starCount);
}

void PublicManager::PlayItemName(int item) {
  // Some items may have no clip, and the number comes from a card's name, so both the range and an
  // empty clip are checked before playing.
  if (item >= 0 && item < (int)currentAudio.size() && !currentAudio[item].empty())
    AudioSource::PlayClipAtPoint(currentAudio[item], Camera::main()->position);
}

}  // namespace sprout
