#include "MazeGame.h"

#include <cmath>

#include "MazeMap.h"

namespace sprout {

// ---------------------------------------------------------------- MazeSetUp

std::array<int, 3> MazeSetUp::MapSizeOf(int gridValue) {
  if (gridValue < 1 || gridValue > (int)kMazeSizes.size()) return {0, 0, 0};
  return kMazeSizes[size_t(gridValue - 1)];
}

std::array<int, 3> MazeSetUp::SetMapSize() const { return MapSizeOf(ReadCountGroup(gridGroup.Get())); }
int MazeSetUp::SetLevel() const { return ReadCountGroup(levelGroup.Get()); }
bool MazeSetUp::SetTipBtn() const { return tipsGroup && ReadSwitch(tipsGroup.Get()); }

// ---------------------------------------------------------------- MazeGameManager

void MazeGameManager::Awake() {
  instance_ = this;
  Input::SetMultiTouchEnabled(false);
}

bool MazeGameManager::GameStart() {
  MazeSetUp* setUp = GetComponent<MazeSetUp>();
  std::array<int, 3> size = setUp ? setUp->SetMapSize() : std::array<int, 3>{0, 0, 0};
  int chosenLevel = setUp ? setUp->SetLevel() : 0;
  // Without a size there is no maze, and without a level no star rule: keep the panel up.
  if (size[0] <= 0 || size[1] <= 0) {
    Debug::Log("请先选择迷宫大小");
    return false;
  }
  if (chosenLevel < 1 || chosenLevel > (int)levelDegree.size()) {
    Debug::Log("请先选择难度");
    return false;
  }
  if (size[2] < 0 || size[2] >= (int)mapStartPoint.size()) {
    Debug::Log("迷宫大小没有对应的位置");
    return false;
  }

  // The previous game's figure and goal leave the world at once: destroyed only at the end of
  // the frame, the old figure resting on its goal would still meet the new goal in this frame's
  // physics step when the new goal falls on that cell.
  for (const char* tag : {"Player", "Finish"})
    for (GameObject* g : GameObject::FindGameObjectsWithTag(tag)) {
      g->SetActive(false);
      Destroy(g);
    }
  StopTips();
  StopCoroutine("GameComplete");

  isFinish = false;

  mapSize = size;
  MazeMap* map = GetComponent<MazeMap>();
  if (map) {
    map->mapX = mapSize[0];
    map->mapY = mapSize[1];
    map->mapStartPoint = mapStartPoint[mapSize[2]];
  }
  level = chosenLevel;

  isShowTipBtn = setUp && setUp->SetTipBtn();
  if (TipButton) TipButton->SetActive(isShowTipBtn);
  if (Button* b = TipButtonWidget()) b->interactable = true;
  tipCount = 0;

  // The stars of the last game must not show on this game's panel.
  if (auto* complete = GetComponent<CompleteUI>()) {
    // A replay pressed while the last stars still fly in: stop them before fading them out.
    for (Image* star : CompletePanelPartsOf(complete->completeUI.Get()).stars)
      if (star) DOTween::Kill(star->gameObject());
    complete->HideCompleteUI();
    complete->ResetCompleteUI();
  }
  FrameStart(*this, GetComponent<MessageUI>(), {.showWrong = false});
  if (setUpPanel) setUpPanel->SetActive(false);
  if (gameButtons) gameButtons->SetActive(true);

  if (map) map->Creat();
  PlaceFence();
  return true;
}

void MazeGameManager::Update() { FrameTick(*this, GetComponent<MessageUI>()); }

void MazeGameManager::GamePause() { FramePause(*this); }

void MazeGameManager::GameContinue() { FrameContinue(*this); }

void MazeGameManager::TipBtnClick() {
  Button* button = TipButtonWidget();
  if (button && !button->interactable) return;  // a tip is still showing
  MazeMap* map = GetComponent<MazeMap>();
  if (!map || map->road.empty()) return;
  if (button) button->interactable = false;
  int before = tipCount++;
  if (before == tips - 1 && TipButton) TipButton->SetActive(false);

  Sequence seq;
  for (Vector2 index : map->road) {
    GameObject* marker = Instantiate(map->roadPre.Get(), tipParent.Get());
    if (!marker) continue;
    Floor* cell = map->CubeAt(index);
    marker->SetPosition(cell ? cell->transform()->position()
                             : map->CellPosition((int)std::lround(index.x), (int)std::lround(index.y)));
    marker->SetLocalScale({tipStartScale, tipStartScale, 0});
    auto* sr = marker->GetComponent<SpriteRenderer>();
    if (sr) {
      sr->color = tipColor;
      sr->sortingOrder += 1;  // over the cell it marks, under the walls
    }
    seq.Append(DOScale(marker, Vector3{1, 1, 0}, tipStep));
    if (sr) seq.Join(DOFade(sr, 1, tipStep));
  }
  seq.AppendCallback([this] { StartCoroutine("DelayTipBtn", DelayTipBtn()); });
  tipSequence_ = seq;
  PlayClip(AudioClip::Load("audio/sfx/whoosh"));
}

Routine MazeGameManager::DelayTipBtn() {
  co_await WaitForSeconds(tipShowTime);
  if (GameObject* parent = tipParent.Get()) parent->DestroyChildren();
  if (Button* b = TipButtonWidget()) b->interactable = true;
}

void MazeGameManager::StopTips() {
  if (tipSequence_) tipSequence_.Kill();
  tipSequence_ = Sequence();
  StopCoroutine("DelayTipBtn");
  if (GameObject* parent = tipParent.Get()) parent->DestroyChildren();
}

void MazeGameManager::OnReachGoal(Component* goal) {
  if (isFinish || !goal) return;
  isFinish = true;
  Debug::Log("游戏结束");
  PlayClip(AudioClip::Load("audio/sfx/cheer"));
  DOPunchScale(goal->gameObject(), goalPunch, goalPunchTime, goalPunchVibrato, goalPunchElasticity);
  goal->StartCoroutine("GameComplete", GameComplete());
}

Routine MazeGameManager::GameComplete() {
  co_await WaitForSeconds(completeDelay);
  // The maze has no wrong answers: a second, tighter time earns the third star.
  const float d = DegreeAt(levelDegree, level);
  const float n = (float)(mapSize[0] * mapSize[1]);
  // The whole maze is one answer: in time, and without the path shown.
  Answered("Maze", std::to_string(mapSize[0]) + "x" + std::to_string(mapSize[1]), gameTime < 2.f * d * n, level,
           tipCount > 0);
  FrameClose(*this, GetComponent<MessageUI>(), GetComponent<CompleteUI>(), StarLimits::TwoTimes(2.f * d * n, d * n),
             {.count = mapSize[0] * mapSize[1], .switches = SwitchText({{"tips", isShowTipBtn}})});
  if (gameButtons) gameButtons->SetActive(false);
}

void MazeGameManager::PlaceFence() {
  GameObject* f = fence.Get();
  MazeMap* map = GetComponent<MazeMap>();
  if (!f || !map || map->mapX <= 0 || map->mapY <= 0) return;
  // Just outside the outline, so the open entrance and exit show but lead nowhere.
  const float gap = fenceGap, thick = fenceThick;
  float left = map->mapStartPoint.x + 0.1f, top = map->mapStartPoint.y - 0.1f;
  float right = left + MazeMap::kPitch * map->mapX, bottom = top - MazeMap::kPitch * map->mapY;
  float cx = (left + right) / 2, cy = (top + bottom) / 2;
  float w = right - left + 2 * (gap + thick), h = top - bottom + 2 * (gap + thick);
  struct Side {
    const char* name;
    Vector3 pos;
    Vector2 size;
  } sides[4] = {
      {"Top", {cx, top + gap + thick / 2, 0}, {w, thick}},
      {"Bottom", {cx, bottom - gap - thick / 2, 0}, {w, thick}},
      {"Left", {left - gap - thick / 2, cy, 0}, {thick, h}},
      {"Right", {right + gap + thick / 2, cy, 0}, {thick, h}},
  };
  for (auto& s : sides) {
    GameObject* side = f->Find(s.name);
    if (!side) continue;
    side->SetPosition(s.pos);
    if (auto* box = side->GetComponent<BoxCollider2D>()) box->size = s.size;
  }
}

// ---------------------------------------------------------------- MazePlayerControl

void MazePlayerControl::Awake() { rigidbody = GetComponent<Rigidbody2D>(); }

// On the pointer in this very frame (a move left to the next physics step would lag one frame
// behind it, and the pointer would soon run out of reach), as far as the walls let it go: the
// straight way when it is free, else along each axis, so that it slides along a wall.
Vector3 MazePlayerControl::FollowTo(Rigidbody2D& body, Vector2 from, Vector2 to) {
  Vector2 d = to - from;
  float len = d.magnitude();
  if (len <= 0 || body.FreeDistance(from, d, len) >= len) return {to.x, to.y, 0};
  Vector2 at = from;
  if (float dx = to.x - at.x; dx != 0) at.x += std::copysign(body.FreeDistance(at, {dx, 0}, std::fabs(dx)), dx);
  if (float dy = to.y - at.y; dy != 0) at.y += std::copysign(body.FreeDistance(at, {0, dy}, std::fabs(dy)), dy);
  return {at.x, at.y, 0};
}

void MazePlayerControl::Update() {
  Rigidbody2D* body = rigidbody.Get();
  if (!body) return;
  // The mouse picks the figure up from anywhere in its grab square and pulls it while it holds it;
  // a finger steers it by the way it moves. Both sound as every dragged thing does.
  for (const PointerRecord& pointer : Pointer::All()) {
    if (!pointer.isTouch()) {
      Vector3 p = pointer.worldPosition;
      Vector3 pos = transform()->position();
      if (pointer.pressed && !pointer.overWidget && std::fabs(pos.x - p.x) < grabSize / 2 &&
          std::fabs(pos.y - p.y) < grabSize / 2) {
        grabbed_ = true;
        PlayPickUp();
      }
      if (pointer.held) {
        body->SetVelocity({0, 0});
        if (grabbed_) transform()->SetPosition(FollowTo(*body, {pos.x, pos.y}, {p.x, p.y}));
      } else if (pointer.released) {
        body->SetVelocity({0, 0});
        if (grabbed_) PlayDrop();
        grabbed_ = false;
      }
    } else if (pointer.moved) {
      Vector2 d = pointer.delta;
      float len = d.magnitude();
      if (len > 0.00001f && !steering_) {
        steering_ = true;
        PlayPickUp();
      }
      body->SetVelocity(len > 0.00001f ? d / len * speed : Vector2{0, 0});
    } else if (pointer.released) {
      body->SetVelocity({0, 0});
      if (steering_) PlayDrop();
      steering_ = false;
    }
  }
}

// ---------------------------------------------------------------- MazeFinal

void MazeFinal::OnTriggerEnter2D(Collider2D*) {
  if (MazeGameManager* m = MazeGameManager::instance()) m->OnReachGoal(this);
}

}  // namespace sprout
