// The Color game: barrels, the item, the shader marker, judging, the frame.
#include <algorithm>

#include "ColorGame.h"

namespace sprout {

namespace {
// Turns a code list with gaps into just the chosen codes, in ascending order: with 1, 3 and 5 on
// and kNotChosen everywhere else, the result is {1, 3, 5}.
std::vector<int> ChosenCodes(const std::vector<int>& codes) {
  std::vector<int> out;
  for (int c : codes)
    if (c != kNotChosen) out.push_back(c);
  return out;
}

// Null when the root, the path or the renderer is missing, so callers test the result and skip
// that part of the picture instead of failing on a prefab without it.
SpriteRenderer* RendererAt(GameObject* root, const char* path) {
  GameObject* g = root ? root->Find(path) : nullptr;
  return g ? g->GetComponent<SpriteRenderer>() : nullptr;
}

// Gone at once, so that the group's children are the new objects in creation order.
void ClearChildren(GameObject* g) {
  if (g) g->DestroyChildren();
}
}  // namespace

// Must run before ColorSetUp::Start, which finds the manager through instance and appends one code
// per chip to these two lists. They start empty so that a code's position stays equal to its
// chip's index.
void ColorGameManager::Awake() {
  instance = this;
  Input::SetMultiTouchEnabled(false);
  colorCode = {};
  shapeCode = {};
}

void ColorGameManager::Update() { FrameTick(*this, messageUI()); }

void ColorGameManager::ShowPanel(GameObject* panel, bool show) {
  SetPanelShown(panel, show);
}

void ColorGameManager::ShowPauseState(bool paused) {
  if (GameObject* p = pauseButton.Get()) p->SetActive(!paused);
  if (GameObject* c = continueButton.Get()) c->SetActive(paused);
  if (GameObject* d = pauseDim.Get()) d->SetActive(paused);
}

// Reads and checks the panel before storing anything from it, so a refused start leaves types,
// total and level as they were. After that the order matters: the choice is taken over, the old
// item and marker go, the barrels are made, and only then the item, because CreatePlayer copies
// its colour and shape from barrelData.
void ColorGameManager::GameStart() {
  ColorSetUp* panel = setUp();
  if (!panel) {
    Debug::Log("颜色游戏: 没有设置面板");
    return;
  }
  if (CompleteUI* c = completeUI()) c->ResetCompleteUI();
  auto newTypes = panel->SetTypeList();
  int newTotal = panel->SetCount();
  int newLevel = panel->SetLevel();
  // A level indexes levelDegree from 1, so the default five entries allow 1 to 5. SetCount gives 0
  // when no usable number is switched on, and that ends here too.
  if (newLevel < 1 || newLevel > (int)tuning.levelDegree.size() || newTotal <= 0) {
    Debug::Log("无法开始: 难度要在1到" + std::to_string(tuning.levelDegree.size()) + "之间, 数量要大于0 (难度 " +
               std::to_string(newLevel) + ", 数量 " + std::to_string(newTotal) + ")");
    return;
  }
  types = newTypes;
  total = newTotal;
  level = newLevel;
  isRanPos = level != 1;

  // Takes over the chips as they stand now. A choice outside two to four is not stored, so
  // BarrelCreate then works from the last accepted codes.
  panel->ChooseColor();
  panel->ChooseShape();

  // Colour alone gives 0, shape alone 1, and both 2: the second line overrides the first when
  // shape matching is on.
  if (types[0]) typeChoose = 0;
  if (types[1]) typeChoose = types[0] ? 2 : 1;

  FrameStart(*this, messageUI());
  if (CompleteUI* c = completeUI()) c->HideCompleteUI();
  ShowPanel(setUpPanel.Get(), false);
  if (GameObject* h = hud.Get()) h->SetActive(true);
  ShowPauseState(false);

  playerIndex = 0;
  DestroyPlayer();
  DestroyShaderItem();
  BarrelCreate();
  CreatePlayer();
}

// The buttons and the dim panel change only when PauseClock reports true, so they keep step with
// the clock. GameContinue does the same in the other direction.
void ColorGameManager::GamePause() {
  if (PauseClock(isGameStart)) ShowPauseState(true);
}

void ColorGameManager::GameContinue() {
  if (ContinueClock(isGameStart)) ShowPauseState(false);
}

// Clears the flag and the pause first, then the item, the markers and the barrels. A trip into a
// barrel may still be under way; its callback looks its objects up again and gives up when they
// are gone.
void ColorGameManager::ShowSetUp() {
  isGameStart = false;
  EndPause();
  DestroyPlayer();
  DestroyShaderItem();
  ClearChildren(barrelGroup.Get());
  if (MessageUI* m = messageUI()) m->isShowMessageUI(false);
  if (CompleteUI* c = completeUI()) c->HideCompleteUI();
  ShowPauseState(false);
  if (GameObject* h = hud.Get()) h->SetActive(false);
  ShowPanel(setUpPanel.Get(), true);
}

// Builds the barrels for one game. The kind that is not being matched gets a single random code
// shared by all barrels, so it never tells them apart; the matched kind gets the chosen codes in
// the order GuidOrder gives. Each barrel's pair of codes goes into barrelData, from which
// CreatePlayer draws the items.
void ColorGameManager::BarrelCreate() {
  ClearChildren(barrelGroup.Get());
  currentColors.clear();
  currentShapes.clear();
  auto chosenColors = ChosenCodes(colorCode);
  auto chosenShapes = ChosenCodes(shapeCode);

  if (typeChoose == 1) {
    // Drawn from the whole palette, not from the chosen colours, since colour plays no part in a
    // shape-only game.
    currentColors.push_back(Random::Range(0, (int)tuning.colors.size()));
  } else {
    for (int i : GuidOrder((int)chosenColors.size(), (int)chosenColors.size())) currentColors.push_back(chosenColors[i]);
  }
  if (typeChoose == 1 || typeChoose == 2) {
    for (int i : GuidOrder((int)chosenShapes.size(), (int)chosenShapes.size())) currentShapes.push_back(chosenShapes[i]);
  } else {
    currentShapes.push_back(Random::Range(0, (int)tuning.shapes.size()));
  }
  // The longer list sets the number of barrels, so each of its codes is used once. Three colours
  // and two shapes make three barrels.
  BarrelCount = (int)std::max(currentColors.size(), currentShapes.size());

  currentBarrelPos.clear();
  if (BarrelCount >= 2 && BarrelCount <= 4) {
    // Start of this layout in the flat barrelPos table, where the layouts for two, three and four
    // follow one another. Two barrels start at 2 * 1 / 2 - 1 = 0, three at 3 * 2 / 2 - 1 = 2, and
    // four at 4 * 3 / 2 - 1 = 5.
    int first = BarrelCount * (BarrelCount - 1) / 2 - 1;
    for (int k = 0; k < BarrelCount && first + k < (int)tuning.barrelPos.size(); ++k) currentBarrelPos.push_back(tuning.barrelPos[first + k]);
  } else {
    Debug::Log("颜色游戏: 需要两到四个桶, 现在是 " + std::to_string(BarrelCount));
  }

  barrelData.clear();
  // Also keeps the modulo below from dividing by zero.
  if (currentColors.empty() || currentShapes.empty()) return;
  for (int k = 0; k < (int)currentBarrelPos.size(); ++k) {
    Vector2 p = currentBarrelPos[k];
    GameObject* barrel = Instantiate(barrelPrefab.Get(), Vector3{p.x, p.y, 0}, barrelGroup.Get());
    if (!barrel) return;
    // The shorter list repeats: with colours {c0, c1, c2} and shapes {s0, s1} the barrels are c0
    // s0, c1 s1 and c2 s0. As the longer list does not repeat, no two barrels ask for the same
    // pair.
    int a = currentColors[k % currentColors.size()];
    int b = currentShapes[k % currentShapes.size()];
    Color tint = a >= 0 && a < (int)tuning.colors.size() ? tuning.colors[a] : Color::white();
    if (auto* s = RendererAt(barrel, "Color")) s->color = tint;
    if (auto* s = RendererAt(barrel, "Bolder")) {
      // Codes count from 0 while the enum keeps 0 for All, so Black, 9 in the enum, is code 8
      // here.
      bool black = a == (int)ColorGameColorElement::Black - 1;
      s->sprite = black ? whiteBolder : blackBolder;
      s->color = black ? tuning.whiteBolderColor : tuning.blackBolderColor;
    }
    if (auto* s = RendererAt(barrel, "Shape"); s && b < (int)imgShape.size()) s->sprite = imgShape[b];
    SetMark(RendererAt(barrel, "MarkBadge/Mark"), a);
    // The sample item inside the barrel takes the same tint, fill and drawing as the items this
    // barrel accepts.
    if (auto* s = RendererAt(barrel, "PrefabPos/ColorProfab_NoControl/Color")) {
      s->color = tint;
      if (b < (int)imgShapeBg.size()) s->sprite = imgShapeBg[b];
    }
    if (auto* s = RendererAt(barrel, "PrefabPos/ColorProfab_NoControl/Bolder"); s && b < (int)imgShape.size())
      s->sprite = imgShape[b];
    if (auto* e = barrel->GetComponent<ColorElement>()) {
      // Shifted by one past All: code 1 becomes Red, which is 2. CreatePlayer shifts the same way,
      // and BarrelControl compares the two tags, so both places must change together.
      e->colorElement = (ColorGameColorElement)(a + 1);
      e->shapeElement = (ColorGameShapeElement)(b + 1);
    }
    barrelData.push_back(a);
    barrelData.push_back(b);
  }
}

// An unknown colour clears the sprite, so a mark left on the prefab cannot show for the wrong
// colour.
void ColorGameManager::SetMark(SpriteRenderer* r, int a) const {
  if (!r) return;
  bool known = a >= 0 && a < (int)marks.size() && a < (int)tuning.colors.size();
  r->sprite = known ? marks[a] : Sprite{};
  r->color = tuning.markDark;  // on the badge's white, whatever the colour around it
}

// Passes over children already marked destroyed, which can still be in the list.
GameObject* ColorGameManager::CurrentPlayer() const {
  GameObject* g = playerGroup.Get();
  for (int i = 0; g && i < g->childCount(); ++i)
    if (!g->GetChild(i)->destroyed()) return g->GetChild(i);
  return nullptr;
}

// Makes the next item above the board and lets it drop to the group's position, which is its rest
// place. Its colour and shape are copied from a random barrel, so there is always a barrel that
// takes it.
void ColorGameManager::CreatePlayer() {
  GameObject* group = playerGroup.Get();
  GameObject* item = Instantiate(colorPrefab.Get(), group);
  if (!item || !group) return;
  item->SetPosition({0, 3, 0});
  DOMove(item, group->position(), tuning.dropInTime);
  CreateShader();
  if (barrelData.empty()) return;
  // barrelData holds two values per barrel, so four barrels give (8 + 1) / 2 = 4 pairs to pick
  // from. Pair k sits at 2k and 2k + 1.
  int k = Random::Range(0, ((int)barrelData.size() + 1) / 2);
  int a = barrelData[2 * k], b = barrelData[2 * k + 1];
  if (auto* s = RendererAt(item, "Color")) {
    if (a >= 0 && a < (int)tuning.colors.size()) s->color = tuning.colors[a];
    if (b >= 0 && b < (int)imgShapeBg.size()) s->sprite = imgShapeBg[b];
  }
  if (auto* s = RendererAt(item, "Bolder"); s && b >= 0 && b < (int)imgShape.size()) s->sprite = imgShape[b];
  SetMark(RendererAt(item, "MarkBadge/Mark"), a);
  if (auto* e = item->GetComponent<ColorElement>()) {
    e->colorElement = (ColorGameColorElement)(a + 1);
    e->shapeElement = (ColorGameShapeElement)(b + 1);
  }
}

// Called for a new item and again when an item is let go, so it has to cope with a marker that is
// already there.
void ColorGameManager::CreateShader() {
  GameObject* group = shaderGroup.Get();
  if (!group) return;
  // One marker rests at a time: a let-go just before the item went in leaves one that the next
  // item takes over instead of stacking a second.
  GameObject* marker = RestingShader();
  if (!marker) marker = Instantiate(shaderPrefab.Get(), group);
  if (!marker) return;
  DOScale(marker, tuning.markerShownScale, tuning.markerShowTime);
  if (auto* s = RendererAt(marker, "Shader")) DOFade(s, 1, tuning.markerShowTime);
}

// Finds the marker that is not fading out. Entries whose object is gone are dropped from
// leavingShaders_ here, so the list does not grow over a game.
GameObject* ColorGameManager::RestingShader() {
  GameObject* group = shaderGroup.Get();
  if (!group) return nullptr;
  std::erase_if(leavingShaders_, [](const Ref<GameObject>& r) { return !r; });
  for (int i = 0; i < group->childCount(); ++i) {
    GameObject* c = group->GetChild(i);
    bool leaving = std::any_of(leavingShaders_.begin(), leavingShaders_.end(), [c](const Ref<GameObject>& r) { return r.Get() == c; });
    if (!leaving && !c->destroyed()) return c;
  }
  return nullptr;
}

void ColorGameManager::DestroyShader() {
  // The first marker that is not already on its way out.
  GameObject* first = RestingShader();
  if (!first) return;
  // Listed before the fade starts, so that from now on RestingShader passes it over and a quick
  // let-go makes a new marker instead of reviving this one.
  leavingShaders_.emplace_back(first);
  Ref<GameObject> target(first);
  Sequence s;
  s.Append(DOScale(first, tuning.markerLeaveScale, tuning.markerLeaveTime));
  if (auto* r = RendererAt(first, "Shader")) s.Join(DOFade(r, 0, tuning.markerLeaveTime));
  // Holds a Ref, not the pointer, because DestroyShaderItem may remove the marker before the fade
  // ends.
  s.AppendCallback([target] {
    if (GameObject* g = target.Get()) Destroy(g);
  });
}

// Shuffles places only: the k-th barrel glides to next[k] and keeps its colour and shape, so
// barrelData stays valid. currentBarrelPos takes the new places at once, before the barrels
// arrive.
void ColorGameManager::RanBarrelPos() {
  GameObject* group = barrelGroup.Get();
  if (!group) return;
  std::vector<Vector2> next;
  for (int i : GuidOrder((int)currentBarrelPos.size(), (int)currentBarrelPos.size())) next.push_back(currentBarrelPos[i]);
  for (int k = 0; k < (int)next.size() && k < group->childCount(); ++k)
    DOMove(group->GetChild(k), Vector3{next[k].x, next[k].y, 0}, tuning.shuffleTime);
  currentBarrelPos = next;
}

void ColorGameManager::DestroyPlayer() { ClearChildren(playerGroup.Get()); }

// The list is emptied along with the markers it refers to.
void ColorGameManager::DestroyShaderItem() {
  ClearChildren(shaderGroup.Get());
  leavingShaders_.clear();
}

void ColorGameManager::SetWrongText() { FrameSetWrong(*this, messageUI()); }

// The star limits come from the level's degree d: with d = 8 and ten items the time limit is 80
// seconds and the wrong limit 8.
Routine ColorGameManager::GameComplete() {
  co_await WaitForSeconds(tuning.completeWait);
  const int d = DegreeAt(tuning.levelDegree, level);
  FrameClose(*this, messageUI(), completeUI(), StarLimits::TimeAndWrong((float)(d * total), (float)d),
             {.count = total, .switches = SwitchText({{"colour", types[0]}, {"shape", types[1]}})});
  // The completion panel has its own buttons.
  if (GameObject* h = hud.Get()) h->SetActive(false);
}

// ---------------------------------------------------------------- the item

void ColorControl::OnPointerDown(PointerEventData&) {
  // Stops the drop or the flight home first; a running move would pull the item away from the
  // finger.
  DOTween::Kill(gameObject());
  if (ColorGameManager* m = ColorGameManager::instance.Get()) transform()->SetLocalScale(m->tuning.heldScale);
  picked_ = true;
  PlayPickUp();
  if (ColorGameManager* m = ColorGameManager::instance.Get()) m->DestroyShader();
}

// The distance is measured on each axis alone, so the area is a square. With reach 1 and the item
// at (0, 1.3), a pointer at (0.9, 2.2) holds it and one at (1, 1.3) does not. Without a manager
// nothing can be reached.
bool ColorControl::ReachesPointer(Vector2 world) const {
  ColorGameManager* m = ColorGameManager::instance.Get();
  Vector3 p = transform()->position();
  return m && Mathf::Abs(p.x - world.x) < m->tuning.reach && Mathf::Abs(p.y - world.y) < m->tuning.reach;
}

void ColorControl::OnDrag(PointerEventData& e) {
  // A pointer that jumps away leaves the item where it was.
  if (ReachesPointer({e.worldPosition.x, e.worldPosition.y})) transform()->SetPosition({e.worldPosition.x, e.worldPosition.y, 0});
}

// Starts the item home at normal size and brings the marker back. Clearing picked_ is what keeps
// barrels crossed on the way home from counting as answers.
void ColorControl::OnPointerUp(PointerEventData&) {
  ColorGameManager* m = ColorGameManager::instance.Get();
  GameObject* rest = m ? m->playerGroup.Get() : nullptr;
  if (m) {
    DOScale(gameObject(), Vector3{1, 1, 0}, m->tuning.backToSizeTime);
    if (rest) DOMove(gameObject(), rest->position(), m->tuning.flyHomeTime);
    m->CreateShader();
  }
  PlayDrop();
  picked_ = false;
}

// ---------------------------------------------------------------- the barrel

void BarrelControl::OnTriggerEnter2D(Collider2D* other) {
  ColorGameManager* m = ColorGameManager::instance.Get();
  if (!m || !other) return;
  GameObject* item = other->gameObject();
  ColorElement* mine = GetComponent<ColorElement>();
  ColorElement* theirs = item ? item->GetComponent<ColorElement>() : nullptr;
  ColorControl* control = item ? item->GetComponent<ColorControl>() : nullptr;
  // A shape dropping in, flying home after a let-go or travelling into a barrel touches barrels
  // on its way; only the child's own touch counts.
  if (!mine || !theirs || !control || !control->enabled() || !control->IsHeld()) return;

  // Comparing both tags works for every matching kind: in a colour-only game all barrels and items
  // share one shape, so only the colour can differ, and the other way round for shapes.
  bool right = theirs->colorElement == mine->colorElement && theirs->shapeElement == mine->shapeElement;
  // The shape let go is the question: its colour and shape.
  Answered("Color", std::to_string((int)theirs->colorElement) + "_" + std::to_string((int)theirs->shapeElement), right,
           m->level);
  // A wrong item stays in the child's hand and can go on to another barrel. Each entry into a
  // wrong barrel counts again.
  if (!right) {
    m->wrong += 1;
    m->SetWrongText();
    if (CommonAudio* a = CommonAudio::instance()) PlayRandomClip(a->audioWrongs);
    Debug::Log("错了");
    return;
  }

  if (CommonAudio* a = CommonAudio::instance()) PlayRandomClip(a->audioGreats);
  PlayCheer();
  // Turned off at once, so the check at the top rejects this item at any barrel it touches on its
  // trip and it cannot be counted twice.
  control->SetEnabled(false);
  if (auto* body = item->GetComponent<Rigidbody2D>()) Destroy(body);
  // Whatever return or scale tween the let-go started gives way to the trip into the barrel.
  DOTween::Kill(item);
  Vector3 from = item->position();
  Vector3 at = transform()->position();
  Sequence s;
  const ColorTuning& t = m->tuning;
  // Goes over the rim and then down: for a barrel at (-3.6, -2.85) with a rise of 2 the path
  // passes through (-3.6, -0.85) before it ends at the barrel's centre.
  s.Append(DOPath(item, {from, Vector3{at.x, at.y + t.intoBarrelRise, 0}, Vector3{at.x, at.y, 0}}, t.intoBarrelTime));
  s.Join(DOScale(item, t.intoBarrelScale, t.intoBarrelTime));
  if (auto* r = RendererAt(item, "Bolder")) r->sortingOrder = t.travelDrawingOrder;
  if (auto* r = RendererAt(item, "Color")) r->sortingOrder = t.travelFillOrder;
  Ref<GameObject> itemRef(item);
  Ref<BarrelControl> self(this);
  s.AppendCallback([itemRef, self] {
    // A new start or the settings panel may have put this game away during the trip.
    ColorGameManager* mgr = ColorGameManager::instance.Get();
    GameObject* g = itemRef.Get();
    if (!g || !self || !mgr) return;
    Destroy(g);
    mgr->playerIndex += 1;
    // The count goes up before this test, so with a total of 10 the tenth right item ends the game
    // and no eleventh is made.
    if (mgr->playerIndex >= mgr->total) {
      if (BarrelControl* b = self.Get()) b->StartCoroutine("GameComplete", mgr->GameComplete());
      return;
    }
    mgr->CreatePlayer();
    // From level 2 the barrels change places after each item that goes in, except the last.
    if (mgr->isRanPos) mgr->RanBarrelPos();
  });
}

}  // namespace sprout
