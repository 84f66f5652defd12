// The flow of a Find game: settings, boards of a target and distractors, the clock, the end.
#include <algorithm>
#include <string>

#include "FindGame.h"

namespace sprout {

// Runs a Find game from the settings panel to the completion panel. GameStart checks the settings,
// fixes the list of targets and lays the first board; CreateCardGroup then puts the target in
// playerGroup and the distractors in cardGroup, and queues the spoken name. The finger's
// celebration calls NextCardGroup, which moves playerIndex on and either lays another board or
// starts GameComplete. Update prompts an idle child, while the tips button and the HUD work on the
// same manager through instance().
void FindGameManager::Awake() {
  instance_ = this;
  Input::SetMultiTouchEnabled(false);
}

int FindGameManager::MaxLayoutCount() const {
  // Grows n while the table still holds the whole next layout. The default 54 entries give 10,
  // since layout 10 ends at 44 + 10 = 54 and layout 11 would need 65. An empty table gives 1,
  // which GameStart refuses.
  int n = 1;
  while (LayoutStart(n + 1) + (n + 1) <= (int)tuning.cardPos.size()) ++n;
  return n;
}

int FindGameManager::LevelDegree() const { return DegreeAt(tuning.levelDegree, level); }

CardPtr FindGameManager::CurrentTarget() const {
  // The bound is the size of cardData, not total, and callers must expect null.
  if (playerIndex < 0 || playerIndex >= (int)cardData.size()) return nullptr;
  return cardData[playerIndex];
}

bool FindGameManager::GameStart() {
  FindSetUp* setUp = GetComponent<FindSetUp>();
  CardData* data = GetComponent<CardData>();
  if (!setUp || !data) {
    Debug::Log("找一找: 场景缺少设置面板或卡片数据, 不能开始");
    return false;
  }
  // Read and check everything first, so a refused start leaves the running game as it was.
  std::string type = setUp->SetGameType();
  bool seq = setUp->SetSequence();
  bool con = setUp->SetConfound();
  bool tips = setUp->SetTips();
  int n = setUp->SetCount();
  int lv = setUp->SetLevel();
  if (type.empty()) {
    Debug::Log("找一找: 没有选择内容类型, 请先选一个类型");
    return false;
  }
  std::vector<CardPtr> cards = data->GetCardsByType(type);
  // "All" is capped, so 200 cards would give 30 rounds; another type plays each of its cards once.
  int targets = type == "All" ? std::min(tuning.mostTargetsOfAll, (int)cards.size()) : (int)cards.size();
  if (targets < 1) {
    Debug::Log("找一找: 类型 " + type + " 没有卡片, 请换一个类型");
    return false;
  }
  if (n < 2) {
    Debug::Log("找一找: 卡片数量至少为 2, 现在是 " + std::to_string(n));
    return false;
  }
  int maxLayout = MaxLayoutCount();
  if (maxLayout < 2) {
    Debug::Log("找一找: 场景没有卡片位置表, 不能开始");
    return false;
  }
  if (n > maxLayout) {
    Debug::Log("找一找: 位置表只够 " + std::to_string(maxLayout) + " 张卡片, 数量改为 " + std::to_string(maxLayout));
    n = maxLayout;
  }
  if (lv < 1 || lv > (int)tuning.levelDegree.size()) {
    int fixed = std::clamp(lv, 1, (int)tuning.levelDegree.size());
    Debug::Log("找一找: 难度 " + std::to_string(lv) + " 超出范围, 改为 " + std::to_string(fixed));
    lv = fixed;
  }
  std::vector<CardPtr> list;
  if (seq) {
    // Random order: the child's due and missed cards come first (the learning model's choice).
    list = ChooseCards(cards, targets);
    list.resize(targets);
  } else {
    // The list is not cut to targets here: total ends the game, and the cards beyond it can still
    // appear as distractors.
    list = cards;
  }
  // Must match the source CreateCardGroup draws from: the whole catalogue with confound on, the
  // game's own list otherwise.
  int sourceSize = con ? (int)data->cardAll.size() : (int)list.size();
  if (sourceSize < 2) {
    Debug::Log("找一找: 干扰卡片不够, 不能开始");
    return false;
  }
  // Keeps at least one source card for every stratum CreateCardGroup draws from. A type with 3
  // cards and a count of 4 becomes a board of 3.
  if (n > sourceSize) {
    Debug::Log("找一找: 只有 " + std::to_string(sourceSize) + " 张卡片可选, 数量改为 " + std::to_string(sourceSize));
    n = sourceSize;
  }

  // 1. Clear the board and the completion panel.
  StopCoroutine("GameComplete");
  // A name still waiting from the old board would otherwise be spoken over the new one.
  StopCoroutine("DelayPlayAudio");
  DestroyCardGroup();
  DestroyPlayerGroup();
  if (CompleteUI* complete = GetComponent<CompleteUI>()) {
    complete->ResetCompleteUI();
    complete->HideCompleteUI();
  }
  if (GameObject* f = finger.Get()) {
    // The tween goes first, or it would carry the finger away again from its start.
    DOTween::Kill(f);
    if (GameObject* s = fingerStart.Get()) f->SetPosition(s->position());
  }
  isTouch = false;
  isCelebrate = false;
  durationPlay = 0;
  // 2 to 4. The settings.
  gameType = type;
  isSeq = seq;
  isCon = con;
  isTips = tips;
  count = n;
  level = lv;
  // Level 1 keeps isPlay false, so the cards never change their pictures there.
  isPlay = level != 1;
  // 5. Counters, the time scale and the message bar.
  FrameStart(*this, GetComponent<MessageUI>(), {.say = false});  // the target's name follows at once
  // 6, 7. The targets.
  total = targets;
  cardData = std::move(list);
  // 8. The first board.
  SetCurrentCardPos();
  playerIndex = 0;
  // Comes last because it reads count, cardCurrentPos, cardData and playerIndex, all set above.
  CreateCardGroup();
  return true;
}

void FindGameManager::GamePause() { FramePause(*this); }

void FindGameManager::GameContinue() { FrameContinue(*this); }

void FindGameManager::SetCurrentCardPos() {
  cardCurrentPos.clear();
  // For 4 cards the layout starts at 4 * 3 / 2 - 1 = 5 and takes entries 5 to 8. An entry outside
  // the table becomes the origin, so the list still has count places.
  int first = LayoutStart(count);
  for (int i = 0; i < count; ++i) {
    int at = i + first;
    cardCurrentPos.push_back(at >= 0 && at < (int)tuning.cardPos.size() ? tuning.cardPos[at] : Vector2{});
  }
}

void FindGameManager::CreateCardGroup() {
  ShowTargetPicture(nullptr);  // a new target: its picture waits for its name
  CardPtr target = CurrentTarget();
  CardData* data = GetComponent<CardData>();
  if (!target || !data || count < 2 || (int)cardCurrentPos.size() < count) {
    Debug::Log("找一找: 没有可摆的卡片");
    return;
  }
  std::vector<int> perm = GuidOrder(count, count);
  // The target goes alone into playerGroup: PlayTargetName speaks for the first live child there,
  // and Celebrate fades all of cardGroup.
  CreateCard(target, cardCurrentPos[perm[0]], playerGroup.Get());
  const std::vector<CardPtr>& source = isCon ? data->cardAll : cardData;
  int s = (int)source.size();
  for (int k = 1; k < count && s > 0; ++k) {
    // Distractor k comes from stratum k of the source; stratum 0 is never used.
    int index = Random::Range(s * k / count, s * (k + 1) / count);
    index = std::clamp(index, 0, s - 1);
    if (source[index]->name == target->name) index = s - index;
    index = std::clamp(index, 0, s - 1);
    CreateCard(source[index], cardCurrentPos[perm[k]], cardGroup.Get());
  }
  if (Button* tips = btnTips.Get()) {
    if (isTips) {
      tips->gameObject()->SetActive(true);
      // A press in the last round may have left the button disabled, so each board enables it and
      // refills its presses.
      tips->interactable = true;
      btnTimes = tuning.tipsPresses;
    } else {
      tips->gameObject()->SetActive(false);
    }
  }
  StartCoroutine("DelayPlayAudio", DelayPlayAudio(tuning.firstNameDelay));
}

GameObject* FindGameManager::CreateCard(CardPtr _card, Vector2 _pos, GameObject* _parent) {
  GameObject* prefab = cardPrefab.Get();
  if (!prefab) return nullptr;
  GameObject* card = Instantiate(prefab, _parent);
  if (!card) return nullptr;
  FindCardDisplay* display = card->GetComponent<FindCardDisplay>();
  if (display) {
    // Set before Start runs, because ShowCard reads the record there. startPos is where Drop sends
    // the card back to.
    display->card = std::move(_card);
    display->startPos = _pos;
  }
  card->SetLocalScale({tuning.heldScale, tuning.heldScale, 1});
  card->SetPosition({_pos.x, _pos.y, 0});
  DOScale(card, Vector3{1, 1, 1}, tuning.settleTime);
  return card;
}

void FindGameManager::DestroyCardGroup() {
  if (GameObject* g = cardGroup.Get()) g->DestroyChildren();
}

void FindGameManager::DestroyPlayerGroup() {
  if (GameObject* g = playerGroup.Get()) g->DestroyChildren();
}

void FindGameManager::SetWrongText() { FrameSetWrong(*this, GetComponent<MessageUI>()); }

void FindGameManager::PlayTargetName() {
  GameObject* g = playerGroup.Get();
  if (!g) return;
  for (int i = 0; i < g->childCount(); ++i) {
    GameObject* child = g->GetChild(i);
    // A destroyed card may still be listed in the group; skipping it keeps the old target from
    // being named.
    if (!child || child->destroyed()) continue;
    if (FindCardDisplay* d = child->GetComponent<FindCardDisplay>()) PlayClip(d->cnAudio);
    ShowTargetPicture(child);
    return;
  }
}

void FindGameManager::ShowTargetPicture(GameObject* targetCard) {
  GameObject* box = targetPicture.Get();
  if (!box) return;
  GameObject* face = targetCard ? targetCard->Find("Image") : nullptr;
  SpriteRenderer* sr = face ? face->GetComponent<SpriteRenderer>() : nullptr;
  Image* img = targetPictureImage.Get();
  if (!sr || !img || level >= tuning.listenOnlyFrom) {
    box->SetActive(false);
    return;
  }
  // Copies the sprite and tint of this moment. The card may change its picture later, and the
  // small one follows only when the name is said again.
  img->sprite = sr->sprite;
  img->color = sr->color;
  box->SetActive(true);
}

Routine FindGameManager::DelayPlayAudio(float _time) {
  // The target is looked up after the wait, so the name spoken is that of the card on the board by
  // then.
  co_await WaitForSeconds(_time);
  PlayTargetName();
}

void FindGameManager::Update() {
  if (!isGameStart) return;
  // Ahead of the early returns, so it also runs in the first round and while a card is held.
  FrameTick(*this, GetComponent<MessageUI>());
  if (playerIndex == 0) return;
  if (isTouch) {
    durationPlay = 0;
    return;
  }
  durationPlay += Time::deltaTime();
  if (durationPlay > tuning.hurryUpAfter) {
    // Restarting the count here puts an idle child's prompts about 10 seconds apart, each followed
    // by the name 4 seconds later.
    durationPlay = 0;
    PlayHurryUp();
    StartCoroutine("DelayPlayAudio", DelayPlayAudio(tuning.nameAgainAfter));
  }
}

void FindGameManager::NextCardGroup() {
  DestroyCardGroup();
  DestroyPlayerGroup();
  // Celebrate switched isPlay off to hold the pictures still; this restores the level's own
  // setting.
  isPlay = level != 1;
  isCelebrate = false;
  ++playerIndex;
  // playerIndex has already moved on, so with a total of 3 the boards 0, 1 and 2 are played and 3
  // ends the game.
  if (playerIndex < total) {
    CreateCardGroup();
    Debug::Log("下一轮");
  } else {
    StartCoroutine("GameComplete", GameComplete());
    Debug::Log("游戏结束");
  }
}

Routine FindGameManager::GameComplete() {
  co_await WaitForSeconds(tuning.completeWait);
  // One value sets both star limits: with t = 5 and 10 targets, the time limit is 5 * 10 * 3 = 150
  // seconds and the wrong limit 5.
  const int t = LevelDegree();
  FrameClose(*this, GetComponent<MessageUI>(), GetComponent<CompleteUI>(),
             StarLimits::TimeAndWrong((float)(t * total * tuning.starSecondsPerDegree), (float)t),
             {.type = gameType,
              .count = count,
              .switches = SwitchText({{"sequence", isSeq}, {"confound", isCon}, {"tips", isTips}})});
}

void FindBtnControl::OnClickBtn() {
  FindGameManager* m = FindGameManager::instance();
  if (!m) return;
  m->btnTimes -= 1;
  // From 3 presses the count goes 2, 1, 0, and the third press hides the button but still says the
  // name.
  if (m->btnTimes <= 0) {
    if (Button* b = m->btnTips.Get()) b->gameObject()->SetActive(false);
  }
  m->PlayTargetName();
  if (Button* b = m->btnTips.Get()) b->interactable = false;
  StartCoroutine("DelayClickBtn", DelayClickBtn());
}

Routine FindBtnControl::DelayClickBtn() {
  FindGameManager* m = FindGameManager::instance();
  if (!m) co_return;
  co_await WaitForSeconds(m->tuning.tipsPause);
  // The manager may have gone during the wait, so it is fetched again instead of reusing the old
  // pointer.
  if ((m = FindGameManager::instance()))
    if (Button* b = m->btnTips.Get()) b->interactable = true;
}

void FindHud::Update() {
  FindGameManager* m = FindGameManager::instance();
  GameObject* pause = pauseButton.Get();
  if (!m || !pause) return;
  bool panelUp = (setPanel && setPanel->activeSelf()) || (completePanel && completePanel->activeSelf());
  // A time scale of zero counts as a paused game, so the button stays even if isGameStart is off.
  bool show = !panelUp && (m->isGameStart || Time::timeScale() == 0);
  if (pause->activeSelf() != show) pause->SetActive(show);
  // The settings panel leads only to a new game: the old game's bar and tips go.
  if (setPanel && setPanel->activeSelf()) {
    if (MessageUI* msg = m->GetComponent<MessageUI>())
      if (msg->messageUI && msg->messageUI->activeSelf()) msg->isShowMessageUI(false);
    // CreateCardGroup shows the button again if the next game has tips on.
    if (Button* tips = m->btnTips.Get(); tips && tips->gameObject()->activeSelf()) tips->gameObject()->SetActive(false);
  }
}

}  // namespace sprout
