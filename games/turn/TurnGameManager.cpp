// The Turn game's flow: start, memorise, count-down, covers, peeks, hide-empty, completion.
#include <algorithm>
#include <cmath>

#include "TurnGame.h"

namespace sprout {

namespace {
// A cover turns about its upright axis: narrowing to nothing, never taller than its cell.
constexpr Vector3 kFlippedAway{0, 1, 1};
const char* kCountDownTag = "CountDown";
const char* kAddOneTag = "AddOne";

SpriteRenderer* CoverRenderer(GameObject* cover) { return cover ? cover->GetComponent<SpriteRenderer>() : nullptr; }
// The widget of a helper the manager holds as its scene object (the peek button, the switch).
template <class T>
T* WidgetOf(const Ref<GameObject>& g) {
  GameObject* o = g.Get();
  return o ? o->GetComponent<T>() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- positions

std::vector<Vector2> TurnPosManager::GetTurnPos(int _count) {
  switch (_count) {
    case 1: pos = oneCount; break;
    case 3: pos = threeCount; break;
    case 4: pos = fourCount; break;
    case 5: pos = fiveCount; break;
    case 6: pos = sixCount; break;
    case 8: pos = eightCount; break;
    default: break;
  }
  return pos;
}

// ---------------------------------------------------------------- covers

Tween TurnGameManager::FlipAway(GameObject* cover, float duration) {
  Sequence s;
  if (!cover) return s;
  s.Append(DOScale(cover, kFlippedAway, duration));
  if (SpriteRenderer* sr = CoverRenderer(cover)) s.Join(DOFade(sr, 0, duration));
  return s;
}

Tween TurnGameManager::BringBack(GameObject* cover, float duration) {
  Sequence s;
  if (!cover) return s;
  s.Append(DOScale(cover, 1.f, duration));
  if (SpriteRenderer* sr = CoverRenderer(cover)) s.Join(DOFade(sr, 1, duration));
  return s;
}

// An empty sprite would draw a plain rectangle, so a cleared cover is also switched off: it
// stays invisible whatever later brings the covers back.
void TurnGameManager::ClearCoverPicture(GameObject* cover) {
  if (SpriteRenderer* sr = CoverRenderer(cover)) {
    sr->sprite = Sprite{};
    sr->SetEnabled(false);
  }
}

GameObject* TurnGameManager::CoverOf(int index) const {
  GameObject* up = upperParent.Get();
  if (!up || index < 0 || index >= up->childCount()) return nullptr;
  return up->GetChild(index);
}

// ---------------------------------------------------------------- lifecycle

void TurnGameManager::Awake() { instance_ = this; }

void TurnGameManager::Start() {
  Input::SetMultiTouchEnabled(false);
  SetTipsShown(false);
  if (GameObject* t = tipsUI.Get()) t->SetActive(false);
  ShowDragBar();
}

void TurnGameManager::Update() { FrameTick(*this, GetComponent<MessageUI>()); }

// The curtain's tab belongs to a game under way; over the settings panel it would poke out
// beneath the panel.
void TurnGameManager::ShowDragBar() {
  if (GameObject* bar = onPush.Get()) bar->SetActive(hasGame && !IsMenuOpen());
}

void TurnGameManager::SetTipsShown(bool shown) {
  for (GameObject* g : {TipsBtn.Get(), toggleHideEmpty.Get(), addHide.Get()})
    if (g) g->SetActive(shown);
}

// ---------------------------------------------------------------- start

bool TurnGameManager::GameStart() {
  TurnSetUp* setUp = GetComponent<TurnSetUp>();
  TurnPosManager* posManager = GetComponent<TurnPosManager>();
  CardData* catalogue = GetComponent<CardData>();
  if (!setUp || !posManager || !catalogue) {
    Debug::Log("开始失败: 场景缺少设置或卡片数据");
    return false;
  }
  // A start that cannot make a game leaves the running one as it is.
  const std::string type = setUp->SetGameType();
  const int g = setUp->SetGrid();
  const int wantCount = setUp->SetCount();
  const int wantLevel = setUp->SetLevel();
  if (type.empty()) {
    Debug::Log("开始失败: 请选择一种卡片类型");
    return false;
  }
  if (g <= 0) {
    Debug::Log("开始失败: 请选择格子数");
    return false;
  }
  if (wantCount <= 0) {
    Debug::Log("开始失败: 请选择要找的数量");
    return false;
  }
  if (wantLevel < 1 || wantLevel > (int)levelDegree.size()) {
    Debug::Log("开始失败: 请选择难度 1 到 " + std::to_string(levelDegree.size()));
    return false;
  }
  std::vector<CardPtr> cards = catalogue->GetCardsByType(type);
  if (cards.empty()) {
    Debug::Log("开始失败: 没有这种类型的卡片: " + type);
    return false;
  }
  const int cells = g == 1 ? 3 : g * g;
  std::vector<Vector2> positions = posManager->GetTurnPos(g);
  if ((int)positions.size() != cells) {
    Debug::Log("开始失败: 没有 " + std::to_string(g) + " 格的位置表");
    return false;
  }

  // 1. End the previous game at once.
  if (GameObject* bar = onPush.Get()) bar->SetAnchoredPosition({0, 0});
  DestroyUpperGroup();
  DestroyDownGroup();
  DeleteHide();
  CancelInvoke();
  DOTween::KillAll(false);
  while (GameObject* cd = GameObject::FindWithTag(kCountDownTag)) DestroyImmediate(cd);
  for (GameObject* a : GameObject::FindGameObjectsWithTag(kAddOneTag)) DestroyImmediate(a);
  // A peek still waiting belongs to the old game: end it and give the button back.
  StopCoroutine("DelayCloseUpper");
  if (Button* b = WidgetOf<Button>(TipsBtn)) b->interactable = true;
  CompleteUI* complete = GetComponent<CompleteUI>();
  if (complete) {
    complete->ResetCompleteUI();
    complete->HideCompleteUI();
  }

  // 2, 3. The panel's values.
  gameType = type;
  gridCount = cells;
  count = wantCount >= gridCount ? gridCount - 1 : wantCount;
  level = wantLevel;
  isFix = setUp->SetFixSeq();
  findCount = 0;
  playerIndex = 0;
  btnCount = peeks;

  // 4. Positions and cards.
  currentPos = positions;
  cardData = std::move(cards);
  // The card to hide: the one the child most needs now (the learning model's choice).
  currentCardData = 0;
  if (CardPtr pick = ChooseCards(cardData, 1).front())
    currentCardData = (int)(std::find(cardData.begin(), cardData.end(), pick) - cardData.begin());

  // 5. Counters, the time scale and the message bar; the clock waits for the covers.
  FrameStart(*this, GetComponent<MessageUI>(), {.runNow = false});

  // The helpers of the play phase come back with the covers; the switch starts off.
  SetTipsShown(false);
  if (Toggle* tg = WidgetOf<Toggle>(toggleHideEmpty)) tg->SetIsOnWithoutNotify(false);
  hiddenEmpty = false;
  if (Text* t = tipsBtnCount.Get()) t->text = std::to_string(btnCount);

  // 6. The grid, then the count-down after the memorise time.
  CreateGridCard();
  CreateUpperGroup();

  // 7. The target panel.
  const Card& target = *cardData[currentCardData];
  if (GameObject* t = tipsUI.Get()) t->SetActive(true);
  if (Text* t = cardTipsName.Get()) t->text = target.name;
  if (Text* t = cardTipsCount.Get()) t->text = std::to_string(count);
  if (Image* i = WidgetOf<Image>(cardTipsImg)) {
    i->sprite = currentCardImg;
    i->color = currentCardColor;
  }
  if (Text* t = cardTipsFindCount.Get()) t->text = std::to_string(findCount);
  hasGame = true;
  if (GameObject* p = pauseBtn.Get()) p->SetActive(true);  // hidden at the last find of a game before
  ShowDragBar();
  SayTarget();
  return true;
}

void TurnGameManager::SayTarget() {
  if (!currentCardAudio.empty()) PlayClip(currentCardAudio);
}

void TurnGameManager::FitCellScale() {
  float pitch = 0;
  for (size_t i = 0; i < currentPos.size(); ++i)
    for (size_t j = i + 1; j < currentPos.size(); ++j) {
      float d = Vector2::Distance(currentPos[i], currentPos[j]);
      if (pitch == 0 || d < pitch) pitch = d;
    }
  float edge = 0;
  if (GameObject* t = downPrefab.Get())
    if (BoxCollider2D* box = t->GetComponent<BoxCollider2D>()) edge = box->size.x;
  float scale = 1;
  if (pitch > 0 && edge > 0) scale = std::min(1.f, pitch * cellFill / edge);
  for (GameObject* p : {downParent.Get(), upperParent.Get()})
    if (p) p->SetLocalScale({scale, scale, 1});
}

void TurnGameManager::AnswerTurned(bool found) {
  // Each cell turned is an answer about the hidden card: there, or not (a peek is a hint).
  if (currentCardData < 0 || currentCardData >= (int)cardData.size() || !cardData[currentCardData]) return;
  const Card& target = *cardData[currentCardData];
  Answered(target.type, std::to_string(target.id), found, level, btnCount < peeks);
}

void TurnGameManager::CreateGridCard() {
  haveCardCount.clear();
  const int s = Random::Range(0, 3);
  haveCardCount = GuidOrder(gridCount, count);
  FitCellScale();

  CardPtr target = cardData[currentCardData];
  // Number glyphs are white in every drawing, plain letters in the first: they get one tint.
  currentCardColor = Color::white();
  Color tint = palette::ink;
  if (target->type == "Num") {
    if (NumManager* n = NumManager::instance()) tint = n->RanContentColor();
    currentCardColor = tint;
  } else if (target->type == "Word" && s == 0) {
    currentCardColor = tint;
  }
  currentCardImg = Sprite{};
  currentCardAudio = AudioClip{};

  for (int i = 0; i < (int)currentPos.size(); ++i) {
    bool have = std::find(haveCardCount.begin(), haveCardCount.end(), i) != haveCardCount.end();
    CreateCard(target, currentPos[i], downParent.Get(), have, s, i);
  }
  (void)tint;
}

void TurnGameManager::CreateCard(CardPtr _card, Vector2 _pos, GameObject* _parent, bool _isHave, int _num,
                                 int _index) {
  GameObject* tmpl = downPrefab.Get();
  if (!tmpl || !_parent) return;
  GameObject* cell = Instantiate(tmpl, _parent);
  if (TurnDown* down = cell->GetComponent<TurnDown>()) {
    down->isHave = _isHave;
    down->index = _index;
  }
  if (_isHave) {
    if (TurnCardDisplay* display = cell->GetComponent<TurnCardDisplay>()) {
      display->card = _card;
      display->glyphTint = currentCardColor;
      display->ShowCard(_num);
      if (GameObject* img = display->cardImg.Get())
        if (SpriteRenderer* sr = img->GetComponent<SpriteRenderer>()) currentCardImg = sr->sprite;
      currentCardAudio = display->cnAudio;
    }
  }
  cell->SetPosition({_pos.x, _pos.y, 0});
}

void TurnGameManager::CreateUpperGroup() { Invoke("ShowCountDown", stayTime, [this] { ShowCountDown(); }); }

void TurnGameManager::ShowCountDown() {
  GameObject* t = countDownPrefab.Get();
  if (!t) {
    Upper();
    return;
  }
  Instantiate(t, t->localPosition(), nullptr);
}

void TurnGameManager::Upper() {
  GameObject* up = upperParent.Get();
  GameObject* tmpl = upperPrefab.Get();
  if (!up || !tmpl) return;
  Sprite picture = upperImgs.empty() ? Sprite{} : upperImgs[Random::Range(0, (int)upperImgs.size())];
  Sequence seq;
  for (const Vector2& p : currentPos) {
    GameObject* cover = Instantiate(tmpl, up);
    cover->SetPosition({p.x, p.y, 0});
    SpriteRenderer* sr = CoverRenderer(cover);
    if (sr) sr->sprite = picture;
    seq.Append(DOScale(cover, 1.f, coverStep));
    if (sr) seq.Join(DOFade(sr, 1, coverStep));
  }
  Ref<TurnGameManager> self(this);
  seq.AppendCallback([self] {
    if (TurnGameManager* m = self.Get()) {
      m->isGameStart = true;
      m->SetTipsShown(true);
      // The settings panel was opened before the game could be paused: pause it now, so the
      // clock does not run behind the panel; continue resumes it.
      if (m->IsMenuOpen()) m->GamePause();
    }
  });
}

void TurnGameManager::DestroyUpperGroup() {
  if (GameObject* up = upperParent.Get())
    up->DestroyChildren();
}

void TurnGameManager::DestroyDownGroup() {
  if (GameObject* down = downParent.Get())
    down->DestroyChildren();
}

// ---------------------------------------------------------------- play helpers

void TurnGameManager::TipsBtnClick() {
  if (!isGameStart || btnCount <= 0) return;
  if (Button* b = WidgetOf<Button>(TipsBtn)) b->interactable = false;
  isGameStart = false;
  btnCount -= 1;
  if (Text* t = tipsBtnCount.Get()) t->text = std::to_string(btnCount);
  if (GameObject* up = upperParent.Get())
    for (int i = 0; i < up->childCount(); ++i) FlipAway(up->GetChild(i));
  StartCoroutine("DelayCloseUpper", DelayCloseUpper());
}

Routine TurnGameManager::DelayCloseUpper() {
  co_await WaitForSeconds(peekTime);
  if (GameObject* up = upperParent.Get())
    for (int i = 0; i < up->childCount(); ++i) BringBack(up->GetChild(i));
  if (Button* b = WidgetOf<Button>(TipsBtn)) b->interactable = true;
  isGameStart = true;
  if (GameObject* tb = TipsBtn.Get(); tb && btnCount == 0) tb->SetActive(false);
}

// Hidden cells keep their objects (and the routines they own): only their drawing and their
// press area go away, so switching back shows them exactly as they were.
void TurnGameManager::HideEmptyGrid() {
  Toggle* tg = WidgetOf<Toggle>(toggleHideEmpty);
  if (!isGameStart) {
    // The switch shows what the grid does: a change it cannot make now is undone.
    if (tg) tg->SetIsOnWithoutNotify(hiddenEmpty);
    return;
  }
  bool hide = tg && tg->isOn();
  hiddenEmpty = hide;
  GameObject* down = downParent.Get();
  if (!down) return;
  for (int i = 0; i < down->childCount(); ++i) {
    GameObject* cell = down->GetChild(i);
    TurnDown* d = cell->GetComponent<TurnDown>();
    if (!d || d->isHave) continue;
    for (SpriteRenderer* sr : cell->GetComponentsInChildren<SpriteRenderer>(true)) sr->SetEnabled(!hide);
    if (Collider2D* c = cell->GetComponent<Collider2D>()) c->SetEnabled(!hide);
    if (SpriteRenderer* cr = CoverRenderer(CoverOf(d->index))) cr->SetEnabled(!hide && !cr->sprite.empty());
  }
}

void TurnGameManager::SetWrongText() { FrameSetWrong(*this, GetComponent<MessageUI>()); }

void TurnGameManager::GamePause() { FramePause(*this); }

void TurnGameManager::GameContinue() { FrameContinue(*this); }

Routine TurnGameManager::GameComplete() {
  co_await WaitForSeconds(completeWait);
  hasGame = false;
  if (GameObject* t = tipsUI.Get()) t->SetActive(false);
  SetTipsShown(false);
  ShowDragBar();
  const int d = DegreeAt(levelDegree, level);
  FrameClose(*this, GetComponent<MessageUI>(), GetComponent<CompleteUI>(),
             StarLimits::TimeAndWrong((float)(d * gridCount * gridCount * 3), (float)(d * 2)),
             {.type = gameType,
              .count = count,
              .switches = "grid=" + std::to_string(gridCount) + ";" + SwitchText({{"fixed", isFix}})});
}

// ---------------------------------------------------------------- overlays

void TurnGameManager::CreateHide() {
  if (!isGameStart) return;
  GameObject* tmpl = hidePrefab.Get();
  GameObject* group = hideGroup.Get();
  Button* b = WidgetOf<Button>(addHide);
  if (!tmpl || !group || (b && !b->interactable)) return;
  GameObject* overlay = Instantiate(tmpl, group);
  const int cx = Screen::width() / 2, cy = Screen::height() / 2;
  Vector3 w = Camera::main()->ScreenToWorldPoint({(float)cx, (float)cy, 0});
  overlay->SetPosition({w.x, w.y, 0});
  if (b) b->interactable = false;
  StartCoroutine("DelayBtnClick", DelayBtnClick());
}

Routine TurnGameManager::DelayBtnClick() {
  co_await WaitForSeconds(addHideGuard);
  if (Button* b = WidgetOf<Button>(addHide)) b->interactable = true;
}

void TurnGameManager::DeleteHide() {
  if (GameObject* group = hideGroup.Get())
    group->DestroyChildren();
}

// ---------------------------------------------------------------- menu

bool TurnGameManager::IsMenuOpen() const {
  if (GameObject* pp = pausePanel.Get())
    if (pp->activeInHierarchy()) return true;
  GameObject* p = settingsPanel.Get();
  CanvasGroup* cg = p ? p->GetComponent<CanvasGroup>() : nullptr;
  return p && p->activeInHierarchy() && (!cg || cg->alpha > 0);
}

void TurnGameManager::OpenMenu() {
  if (Decided()) return;
  GamePause();
  OpenSettingsPanel(settingsPanel.Get(), startBtn.Get(), continueBtn.Get(), pauseBtn.Get(), hasGame, menuButtonsApart);
  ShowDragBar();
}

void TurnGameManager::CloseMenu() {
  CloseSettingsPanel(settingsPanel.Get(), pauseBtn.Get(), true);
  ShowDragBar();
}

void TurnGameManager::StartFromMenu() {
  if (GameStart()) CloseMenu();
}

void TurnGameManager::ContinueFromMenu() {
  GameContinue();
  CloseMenu();
}

}  // namespace sprout
