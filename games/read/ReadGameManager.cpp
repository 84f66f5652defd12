// The Read game: deck and strip, the current card's audio, picture styles, the idle prompt.
#include <algorithm>

#include "ReadGame.h"

namespace sprout {

namespace {

struct TypeLabelEntry {
  const char* type;
  const char* label;
};
// Keys must equal a card's type exactly, case included. A type without a row gets an empty label
// in the message bar.
constexpr TypeLabelEntry kTypeLabels[] = {
    {"Num", "数字"},     {"Animal", "动物"},  {"Word", "字母"},       {"Vegetable", "蔬菜"},
    {"Transport", "交通"}, {"Clothes", "衣服"}, {"Article", "物品"}, {"Appliances", "电器"},
    {"Fruit", "水果"},   {"People", "人物"},
};

}  // namespace

const ReadTuning& CurrentReadTuning() {
  static const ReadTuning defaults;
  ReadGameManager* m = ReadGameManager::instance();
  return m ? m->tuning : defaults;
}

std::string ReadGameManager::TypeLabel(const std::string& t) {
  for (auto& e : kTypeLabels)
    if (t == e.type) return e.label;
  return "";
}

void ReadGameManager::Awake() {
  // CardControl reaches the game through this reference. The screen size below is read once, and
  // the card positions, strip steps and finger heights all derive from it.
  instance_ = this;
  Input::SetMultiTouchEnabled(false);
  screenX = Screen::width();
  screenY = Screen::height();
  if (CardData* d = GetComponent<CardData>()) cardData = d->cardData;
  typeCards.clear();
}

void ReadGameManager::Start() {
  // The finger waits below the screen, transparent.
  if (GameObject* f = Figger.Get()) {
    f->SetAnchoredPosition({f->anchoredPosition().x, -(screenY * tuning.fingerRise)});
    if (Image* img = f->GetComponent<Image>()) img->color.a = 0;
  }
  RefreshControls();
}

// Null before the first game and for an empty deck, so every caller has to test it.
CardDisplay* ReadGameManager::CurrentDisplay() const {
  if (current < 0 || current >= (int)cards.size()) return nullptr;
  GameObject* g = cards[current].Get();
  return g ? g->GetComponent<CardDisplay>() : nullptr;
}

void ReadGameManager::SetClickAreas(bool enabled) const {
  for (bool right : {true, false})
    if (Button* b = ClickArea(right)) b->interactable = enabled;
}

void ReadGameManager::ShowPanel(bool show) {
  GameObject* p = setUpPanel.Get();
  if (!p) return;
  SetPanelShown(p, show);
  // The shade is for a game lying behind the panel, so it stays off while there are no cards.
  if (GameObject* shade = panelShade.Get()) shade->SetActive(show && !cards.empty());
  // The bottom row would peek out under the panel.
  if (GameObject* styles = toggleImgBtn.Get()) {
    // Hidden through alpha, which leaves the active flag to StartGame and the swipe code. The
    // group is added on first use.
    CanvasGroup* g = styles->GetComponent<CanvasGroup>();
    if (!g) g = styles->AddComponent<CanvasGroup>();
    g->alpha = show ? 0.f : 1.f;
  }
  if (Text* t = counter.Get()) t->SetEnabled(!show);
}

// ---------------------------------------------------------------- start, pause, continue

void ReadGameManager::StartGame() {
  SetGameRan* ran = setGameRan();
  if (!ran) {
    Debug::Log("认读游戏: 没有设置面板");
    return;
  }
  // The session that ends is stored with its own type and deck, before the panel's are read.
  RecordSession();
  // The cards speak from now on: an English instruction still to come would talk over them.
  if (InstructionVoice* v = SceneInstructionVoice()) v->Hush();
  ran->SetGameBg();
  type = ran->SetGameType();
  isSeq = ran->SetGameSeq();
  isShowCardFix = ran->SetShowCardFix();
  hideTime = ran->SetHideTime();
  isShowZh = ran->SetGameLangZh();
  isShowEn = ran->SetGameLangEn();
  isShowZhAudio = ran->SetShowZhAudio();
  isShowEnAudio = ran->SetShowEnAudio();

  if (GameObject* t = cardProfab.Get()) {
    if (GameObject* zh = t->Find("TextGroup/Zh")) zh->SetActive(isShowZh);
    if (GameObject* en = t->Find("TextGroup/En")) en->SetActive(isShowEn);
    // The speaker button only where it can speak.
    if (GameObject* enButton = t->Find("En")) enButton->SetActive(isShowEnAudio);
  }

  // A swipe or a first name still pending from the game before belongs to that game.
  CancelInvoke("PlayCurrentCardAudio");
  StopCoroutine("DelayPlayEnAudio");
  for (bool right : {true, false})
    if (Button* b = ClickArea(right))
      if (CardControl* cc = b->GetComponent<CardControl>()) cc->StopAllCoroutines();
  SetClickAreas(true);

  if (GameObject* g = LiftMask.Get()) g->SetActive(false);
  if (GameObject* g = RightMask.Get()) g->SetActive(false);
  InitToggleImg();
  if (GameObject* g = toggleImgBtn.Get()) g->SetActive(true);
  if (GameObject* g = btnTipsAudio.Get()) g->SetActive(true);

  UnitCardGroup();
  if (cards.empty()) {
    Debug::Log("认读游戏: 所选类别没有卡片, 未开始 (类别 \"" + type + "\")");
    isGameStart = false;
    if (GameObject* g = toggleImgBtn.Get()) g->SetActive(false);
    if (GameObject* g = btnTipsAudio.Get()) g->SetActive(false);
    if (GameObject* g = messageUI.Get()) g->SetActive(false);
    if (GameObject* g = hud.Get()) g->SetActive(false);
    if (GameObject* g = pauseUI.Get()) g->SetActive(false);
    // The old game is gone, so nothing is left paused and there is nothing to go on with.
    EndPause();
    ShowPanel(true);
    if (GameObject* p = setUpPanel.Get())
      if (GameObject* close = p->Find("CloseButton")) close->SetActive(false);
    RefreshControls();
    return;
  }
  ShowMessageUI();
  Invoke("PlayCurrentCardAudio", tuning.firstAudioDelay, [this] { PlayCurrentCardAudio(); });
  isGameStart = true;
  EndPause();
  gameTime = 0;

  ShowPanel(false);
  if (GameObject* g = pauseUI.Get()) g->SetActive(false);
  if (GameObject* g = hud.Get()) g->SetActive(true);
  // New cards show the first picture style; without the reset switch they follow the toggles.
  if (!isShowCardFix) StartCoroutine("FollowToggles", FollowToggles());
  RefreshControls();
}

Routine ReadGameManager::FollowToggles() {
  // The wait lets each card's ShowCard load its pictures and show style 0 first. Any earlier,
  // ShowImg would find empty pictures and do nothing.
  co_await NextFrame();
  ToggleImg();
}

void ReadGameManager::GamePause() {
  // When PauseClock refuses, the screen stays untouched.
  if (!PauseClock(isGameStart)) return;
  if (GameObject* g = btnTipsAudio.Get()) g->SetActive(false);
  if (GameObject* g = pauseUI.Get()) {
    g->SetActive(true);
    // Last among its siblings, so it is drawn over the rest.
    g->SetAsLastSibling();
  }
}

void ReadGameManager::GameContinue() {
  if (!ContinueClock(isGameStart)) return;
  if (GameObject* g = btnTipsAudio.Get()) g->SetActive(true);
  if (GameObject* g = pauseUI.Get()) g->SetActive(false);
}

void ReadGameManager::ShowSetUp() {
  // GamePause brings up the pause screen, which is hidden again at once because the panel takes
  // its place. With no game running the panel still opens.
  GamePause();
  if (GameObject* g = pauseUI.Get()) g->SetActive(false);
  ShowPanel(true);
  if (GameObject* p = setUpPanel.Get())
    if (GameObject* close = p->Find("CloseButton")) close->SetActive(!cards.empty());
}

void ReadGameManager::HideSetUp() {
  ShowPanel(false);
  GameContinue();
}

// ---------------------------------------------------------------- the deck and the strip

void ReadGameManager::UnitCardGroup() {
  cards.clear();
  cardPos.clear();
  typeCards.clear();
  current = 0;
  if (GameObject* strip = parent.Get())
    // Gone at once, so that the strip's children are the new cards in deck order.
    while (strip->childCount() > 0) DestroyImmediate(strip->GetChild(strip->childCount() - 1));

  for (const CardPtr& c : cardData)
    if (c && c->type == type) typeCards.push_back(c);

  if (isSeq) {
    // Random order: due and missed cards first, a few new ones (the learning model's choice).
    typeCards = ChooseCards(typeCards, (int)typeCards.size());
  } else {
    // In catalogue order, the strip still starts with the cards that are due.
    const learn::Model& model = Learner();
    std::stable_partition(typeCards.begin(), typeCards.end(), [&](const CardPtr& c) {
      const learn::Memory* m = model.Find(c->type, std::to_string(c->id));
      return m && learn::IsDue(*m, LearnerNow(), model.memory);
    });
  }

  GameObject* strip = parent.Get();
  GameObject* tmpl = cardProfab.Get();
  if (!strip || !tmpl) return;
  for (int k = 0; k < (int)typeCards.size(); ++k) {
    GameObject* g = Instantiate(tmpl, strip);
    if (CardDisplay* d = g->GetComponent<CardDisplay>()) d->card = typeCards[k];
    cards.push_back(Ref<GameObject>(g));
    if (k == 0) g->SetLocalScale({1, 1, 1});
    Vector2 pos{(float)((screenX * (k + 1)) / 2), (float)(screenY / 2 + (int)tuning.cardLift)};
    g->SetAnchoredPosition(pos);
    cardPos.push_back(pos);
  }
}

void ReadGameManager::ShowMessageUI() {
  GameObject* bar = messageUI.Get();
  if (!bar) return;
  bar->SetActive(true);
  if (Text* t = barType.Get()) t->text = TypeLabel(type);
  if (Text* t = barTime.Get()) t->text = GetTime(0).timeFormat();
  ChangeMessageName();
  ApplyGentleBar(bar, false);  // the middle slot names the card
}

void ReadGameManager::ChangeMessageName() {
  if (current < 0 || current >= (int)typeCards.size()) return;
  if (Text* t = barName.Get()) t->text = typeCards[current]->name;
}

// ---------------------------------------------------------------- audio

void ReadGameManager::PlayCurrentCardAudio() {
  CardDisplay* d = CurrentDisplay();
  if (!d) return;
  // With both voices on, Chinese comes first and English a second later. With one voice on, that
  // one speaks at once; with none, nothing does.
  if (isShowZhAudio) {
    PlayClip(d->cnAudio);
    if (isShowEnAudio) StartCoroutine("DelayPlayEnAudio", DelayPlayEnAudio());
  } else if (isShowEnAudio) {
    PlayClip(d->enAudio);
  }
}

Routine ReadGameManager::DelayPlayEnAudio() {
  co_await WaitForSeconds(tuning.enAfterZh);
  if (CardDisplay* d = CurrentDisplay()) PlayClip(d->enAudio);
}

void ReadGameManager::PlayWhatAudio() {
  // Browsing has no task to finish, so the idle prompt asks and never hurries.
  if (CommonAudio* a = CommonAudio::instance()) PlayRandomClip(a->audioWhat);
}

// ---------------------------------------------------------------- picture styles

void ReadGameManager::ToggleImg() {
  GameObject* group = toggleImgBtn.Get();
  if (!group) return;
  // Three is the size of cardImgs. The lit style goes to every card, not just the current one, so
  // neighbours already match when they slide in. With no toggle lit nothing changes.
  for (int i = 0; i < group->childCount() && i < 3; ++i) {
    Toggle* t = group->GetChild(i)->GetComponent<Toggle>();
    if (!t || !t->isOn()) continue;
    for (auto& c : cards)
      if (GameObject* g = c.Get())
        if (CardDisplay* d = g->GetComponent<CardDisplay>()) d->ShowImg(i);
  }
}

void ReadGameManager::InitToggleImg() {
  if (!isShowCardFix) return;
  GameObject* group = toggleImgBtn.Get();
  if (!group || group->childCount() < 3) return;
  // Styles 1 and 2 go off before 0 goes on. The other way round two toggles could be on for a
  // moment, and ToggleImg would let the later one win.
  for (int i : {1, 2, 0})
    if (Toggle* t = group->GetChild(i)->GetComponent<Toggle>()) t->SetIsOn(i == 0);
}

// ---------------------------------------------------------------- idle prompt

void ReadGameManager::OnToggleTipsAudio() {
  GameObject* b = btnTipsAudio.Get();
  Toggle* t = b ? b->GetComponent<Toggle>() : nullptr;
  if (!t) return;
  isShowTipsAudio = t->isOn();
  // The background shows only while the prompt is off, at alpha 1; switched on, it turns
  // transparent.
  if (GameObject* bg = b->Find("Background"))
    if (Image* img = bg->GetComponent<Image>()) img->color = Color(1, 1, 1, isShowTipsAudio ? 0.f : 1.f);
}

void ReadGameManager::MoveFinger(bool up) {
  GameObject* f = Figger.Get();
  if (!f) return;
  DOTween::Kill(f);
  float y = screenY * tuning.fingerRise * (up ? 1.f : -1.f);
  DOAnchorPosY(f, y, tuning.fingerTime);
  if (Image* img = f->GetComponent<Image>()) DOFade(img, up ? 1.f : 0.f, tuning.fingerTime);
}

void ReadGameManager::RecordSession() {
  // The set is emptied after each report, so a later call, such as the one from OnDestroy, adds no
  // second row unless more cards were shown.
  if (seenCards.empty()) return;
  GameResult r;
  r.game = "ReadGame";
  r.kind = "browse";
  r.type = type;
  r.count = (int)cards.size();
  r.cardsSeen = (int)seenCards.size();
  r.seconds = gameTime;
  seenCards.clear();
  ReportGameResult(r);
}

void ReadGameManager::Update() {
  float dt = Time::deltaTime();
  gameTime += dt;
  if (isGameStart && current >= 0 && current < (int)cards.size() && seenCards.insert(current).second &&
      current < (int)typeCards.size() && typeCards[current])
    // A card seen with its names shown and said: an exposure, not a test.
    Answered(typeCards[current]->type, std::to_string(typeCards[current]->id), true, 0, true);
  if (Text* t = barTime.Get()) t->text = GetTime(gameTime).timeFormat();
  RefreshControls();

  if (isShowTipsAudio)
    duration += dt;
  else
    duration = 0;
  if (!isGameStart) {
    duration = 0;
    return;
  }
  if (duration > tuning.idleSeconds) {
    MoveFinger(true);
    duration = 0;
    Invoke("PlayWhatAudio", tuning.whatDelay, [this] { PlayWhatAudio(); });
  }
  // A press of the mouse, or any finger on the screen, means the child is busy.
  if (const PointerRecord& p = Pointer::Current(); p.pressed || p.isTouch()) {
    duration = 0;
    MoveFinger(false);
  }
}

// The arrows grey out at the ends of the deck, the counter and the style thumbnails follow
// the current card.
void ReadGameManager::RefreshControls() {
  const int n = (int)cards.size();
  const float endAlpha = tuning.endArrowAlpha;
  auto dim = [endAlpha](const SideArrow& a, bool atEnd) {
    for (const Ref<Image>& part : {a.disc, a.icon})
      if (Image* img = part.Get()) img->color.a = atEnd ? endAlpha : 1.f;
  };
  dim(leftArrow, n == 0 || current == 0);
  dim(rightArrow, n == 0 || current + 1 >= n);
  for (bool right : {true, false})
    if (Button* b = ClickArea(right)) b->gameObject()->SetActive(n > 0);
  if (Text* t = counter.Get()) t->text = n > 0 ? std::to_string(current + 1) + " / " + std::to_string(n) : "";
  CardDisplay* d = CurrentDisplay();
  for (int i = 0; i < (int)styleThumbs.size() && i < 3; ++i)
    if (Image* img = styleThumbs[i].Get()) {
      img->sprite = d ? d->cardImgs[i] : Sprite{};
      img->color = d && !d->cardImgs[i].empty() ? d->ImgColor(i) : Color::clear();
    }
}

}  // namespace sprout
