// The Link game flow: settings, cards, groups and columns, counting links, the end.
#include <algorithm>

#include "Link.h"

namespace sprout {

namespace {
using CardPos = CardLinkControl::CardPos;

// Column index to column position and which link marks a card shows.
struct ColumnLook {
  CardPos pos;
  bool showLift, showRight;
};
// With two columns the second one gets Three, not Two, so Two exists only in a three-column game.
// LinkLine::IsLink relies on this: only a card at Two needs two links before it counts as paired.
ColumnLook ColumnOf(int c, int columns) {
  if (c == 0) return {CardPos::One, false, true};
  if (columns == 3 && c == 1) return {CardPos::Two, true, true};
  return {CardPos::Three, true, false};
}

// An empty name takes every child. Children already destroyed are left out, and the result is a
// separate list, so callers can destroy what it holds while looping.
std::vector<GameObject*> ChildrenNamed(GameObject* g, const std::string& name) {
  std::vector<GameObject*> out;
  if (!g) return out;
  for (auto& k : g->children())
    if (!k->destroyed() && (name.empty() || k->name == name)) out.push_back(k.get());
  return out;
}
}  // namespace

void LinkPanel::Show(bool on) { SetPanelShown(gameObject(), on); }

bool LinkPanel::shown() const { return PanelShown(gameObject()); }

void LinkGameManager::Awake() { instance_ = this; }

void LinkGameManager::Start() {
  Input::SetMultiTouchEnabled(false);
  // Read once: the slide in UnitCardGroup goes on using this size even if the window changes
  // later.
  screenX = Screen::width();
  screenY = Screen::height();
}

void LinkGameManager::Update() {
  if (!isGameStart) return;
  FrameTick(*this, GetComponent<MessageUI>());
  // CreateCardGroup zeroes the count before anything else, so a full group triggers this once,
  // also when no cards are left and the completion is only waiting.
  if (everyGroupCurrentCount == everyGroupCountMax) CreateCardGroup(true);
}

void LinkGameManager::GameStart() {
  auto* setUp = GetComponent<LinkSetUp>();
  if (!setUp) {
    Debug::Log("连线游戏: 缺少设置面板, 无法开始");
    return;
  }
  // Read first, so a panel outside the game's limits changes nothing on the board.
  int columns = setUp->SetEveryCount();
  int lv = setUp->SetLevel();
  if (columns != 2 && columns != 3) {
    Debug::Log("连线游戏: 列数必须是2或3, 当前是" + std::to_string(columns) + ", 不开始");
    return;
  }
  if (lv < 1 || lv > (int)levelDegree.size()) {
    Debug::Log("连线游戏: 难度必须是1到" + std::to_string(levelDegree.size()) + ", 当前是" + std::to_string(lv) +
               ", 不开始");
    return;
  }
  // A completion still waiting from the last game must not close this one.
  StopCoroutine("GameComplete");
  ClearGameObj();
  if (auto* complete = GetComponent<CompleteUI>()) {
    complete->ResetCompleteUI();
    complete->HideCompleteUI();
  }
  // HideGameContent may have switched the lines off in the last game. The groups need no such
  // step, as they are made anew.
  if (GameObject* lp = lineParent.Get()) lp->SetActive(true);
  if (GameObject* p = parent.Get()) p->SetActive(true);

  gameType = setUp->SetGameType();
  everyCount = columns;
  cardGroupCount = setUp->SetCardGroup();
  level = lv;

  // A restart in the middle of a slide would otherwise leave this set, and the new cards would
  // refuse every press.
  isGroupMoving = false;
  if (auto* ll = LinkLine::instance()) ll->startCard = nullptr;
  FrameStart(*this, GetComponent<MessageUI>());
  onGameStarted.Invoke();
  // Comes last because dealing reads gameType, everyCount, cardGroupCount and level, all set
  // above.
  UnitGameCard();
}

void LinkGameManager::GamePause() { FramePause(*this); }

void LinkGameManager::GameContinue() { FrameContinue(*this); }

// Only the drawing is switched off: isGameStart stays as it was, so Update keeps ticking while the
// content is hidden.
void LinkGameManager::HideGameContent() {
  for (GameObject* g : ChildrenNamed(parent.Get(), "CardGroup(Clone)")) g->SetActive(false);
  if (GameObject* lp = lineParent.Get()) lp->SetActive(false);
  Debug::Log("隐藏游戏内容");
}

void LinkGameManager::ShowGameContent() {
  for (GameObject* g : ChildrenNamed(parent.Get(), "CardGroup(Clone)")) g->SetActive(true);
  if (GameObject* lp = lineParent.Get()) lp->SetActive(true);
  Debug::Log("显示游戏内容");
}

// Groups that have slid out are not destroyed on the way; they and their kept lines stay as
// children until this runs.
void LinkGameManager::ClearGameObj() {
  for (GameObject* g : ChildrenNamed(parent.Get(), "CardGroup(Clone)")) Destroy(g);
  for (GameObject* g : ChildrenNamed(lineParent.Get(), "Line(Clone)")) Destroy(g);
}

void LinkGameManager::UnitGameCard() {
  auto* data = GetComponent<CardData>();
  cardData = data ? data->GetCardsByType(gameType) : std::vector<CardPtr>{};
  // Three cards a group, capped by what the type offers: 2 groups ask for 6 cards, but a type with
  // 5 gives 5.
  total = std::min(3 * cardGroupCount, (int)cardData.size());
  // A negative total would turn into a huge size in the resize below.
  if (total < 0) total = 0;
  Debug::Log("total:" + std::to_string(total));
  // Which cards: the child's due and missed ones, then new ones in the catalogue's order (the
  // learning model's choice; a new child gets the first cards). Then shuffled as always.
  std::vector<CardPtr> pick = ChooseCards(cardData, total, true);
  pick.resize(total);
  std::vector<CardPtr> chosen;
  for (int i : GuidOrder(total, total)) chosen.push_back(pick[i]);
  // From here on cardData is the pile of this game, and each group takes its cards from the front.
  cardData = std::move(chosen);
  Debug::Log("cardData的数量: " + std::to_string(cardData.size()));
  CreateCardGroup(false);
}

void LinkGameManager::CreateCardGroup(bool isMore) {
  everyGroupCurrentCount = 0;
  // One card alone makes no group. A pile of 5 is dealt as 3 and 2; a pile of 4 is dealt as 3, and
  // then the game ends.
  if (cardData.size() <= 1) {
    Debug::Log("游戏结束");
    // Started under a name so that GameStart can stop it during its wait.
    StartCoroutine("GameComplete", GameComplete());
    return;
  }
  int num = cardData.size() == 2 ? 2 : 3;
  UnitCardGroup(num, isMore);
  // Each card needs one link between each pair of neighbouring columns: 3 cards in 3 columns make
  // 6, 2 cards in 2 columns make 2. IsLink adds one per right link, so the two must count alike.
  everyGroupCountMax = (everyCount - 1) * num;
}

// cardData must hold at least num cards; CreateCardGroup sees to that.
void LinkGameManager::UnitCardGroup(int num, bool isMore) {
  std::vector<CardPtr> cards(cardData.begin(), cardData.begin() + num);
  cardData.erase(cardData.begin(), cardData.begin() + num);

  // grid[row][column]: every column holds each card once, in its own order.
  std::vector<std::vector<CardPtr>> grid(num, std::vector<CardPtr>(everyCount));
  for (int c = 0; c < everyCount; ++c) {
    std::vector<int> order = GuidOrder(num, num);
    for (int r = 0; r < num; ++r) grid[r][c] = cards[order[r]];
  }

  GameObject* group = Instantiate(cardGroup.Get(), parent.Get());
  if (!group) {
    Debug::Log("连线游戏: 缺少卡片组模板");
    return;
  }
  if (isMore) {
    group->SetPosition({(float)(screenX / 100), groupY, 0});
    float by = -(float)screenX / 100.f;
    Tween last;
    // The new group is already a child of parent, so it moves with those it pushes out. All the
    // moves take slideTime, so the end of the last one stands for the whole slide.
    for (GameObject* g : ChildrenNamed(parent.Get(), "CardGroup(Clone)"))
      last = DOMove(g, {by, 0, 0}, slideTime).SetRelative();
    for (GameObject* g : ChildrenNamed(lineParent.Get(), "")) DOMove(g, {by, 0, 0}, slideTime).SetRelative();
    isGroupMoving = true;
    // The tween may outlive the manager, so it holds a Ref and checks it instead of keeping a bare
    // this.
    Ref<LinkGameManager> self(this);
    last.OnComplete([self] {
      if (auto* m = self.Get()) m->isGroupMoving = false;
    });
  } else {
    group->SetPosition({0, groupY, 0});
  }

  std::array<int, 3> pictures{0, 0, 0};
  // On level 1 all columns show the same picture of a card; above it each column has its own. An
  // order of 2, 0, 1 gives the first column picture 2.
  if (level <= 1) {
    int r = Random::Range(0, 3);
    pictures = {r, r, r};
  } else {
    std::vector<int> order = GuidOrder(3, 3);
    pictures = {order[0], order[1], order[2]};
  }

  for (int r = 0; r < num; ++r) {
    GameObject* row = Instantiate(cardLine.Get(), group);
    if (!row) continue;
    // Centres the rows on the group: with a spacing of 290, three rows lie at 290, 0 and -290, two
    // at 145 and -145.
    row->SetAnchoredPosition({0, ((num - 1) / 2.f - r) * rowSpacing});
    if (auto* h = row->GetComponent<HorizontalLayoutGroup>()) h->spacing = everyCount == 3 ? columnGap3 : columnGap2;
    for (int c = 0; c < everyCount; ++c) CreateCard(grid[r][c], c, pictures[std::min(c, 2)], row);
  }
}

void LinkGameManager::CreateCard(CardPtr _card, int _cardPos, int _imgNum, GameObject* _parent) {
  GameObject* obj = Instantiate(cardPro.Get(), _parent);
  if (!obj) return;
  if (auto* display = obj->GetComponent<LinkCardDisplay>()) {
    display->card = _card;
    // Must run before the pictures are read: it fills the face and sets the first picture, which
    // stays if the chosen one is empty.
    display->ShowCard(_imgNum);
    if (Image* img = display->cardImg.Get())
      if (!display->cardImgs[_imgNum].empty()) img->sprite = display->cardImgs[_imgNum];
    // Numbers from level 2: the later columns show how many, to be counted and linked to the digit.
    NumManager* nums = NumManager::instance();
    // The first column keeps the digit. The id is the index into the counting pictures, so it is
    // checked against their number first.
    if (_card->type == "Num" && level >= 2 && _cardPos > 0 && nums && _card->id >= 0 &&
        _card->id < (int)nums->countImgs[_imgNum].size())
      if (auto* img = display->cardImg.Get()) img->sprite = nums->countImgs[_imgNum][_card->id];
  }
  ColumnLook look = ColumnOf(_cardPos, everyCount);
  if (auto* control = obj->GetComponent<CardLinkControl>()) {
    control->cardPosition = look.pos;
    if (GameObject* lift = control->liftMark.Get()) lift->SetActive(look.showLift);
    if (GameObject* right = control->rightMark.Get()) right->SetActive(look.showRight);
  }
}

void LinkGameManager::SetWrongText() { FrameSetWrong(*this, GetComponent<MessageUI>()); }

Routine LinkGameManager::GameComplete() {
  co_await WaitForSeconds(1);
  ClearGameObj();
  // Both limits grow with t: for t = 8, 6 cards and 3 columns they are 8 * 6 * 3 = 144 for time
  // and 16 for wrong links.
  const int t = DegreeAt(levelDegree, level);
  FrameClose(*this, GetComponent<MessageUI>(), GetComponent<CompleteUI>(),
             StarLimits::TimeAndWrong((float)(t * total * everyCount), (float)(2 * t)),
             {.type = gameType, .count = total, .switches = "columns=" + std::to_string(everyCount)});
  onGameCompleted.Invoke();
}

}  // namespace sprout
