// Cells, their faces, the add-one effect, the count-down and the drag bar.
#include <algorithm>

#include "TurnGame.h"

namespace sprout {

namespace {
// Turns a press on a grid cell into a find or a miss and plays what follows: the cover's flip, the
// flying add-one, the count, and the end of the game at the last find. Cells hold only their own
// index and flag; progress lives in the shared TurnGameManager, which also opens play once the
// count-down here has called its Upper. Delayed steps hold Ref handles and test them again on use,
// because a restart can destroy cells, covers and effects while tweens are pending. The overlay
// and bar handles below act on their parent object, not on themselves.
const char* kAddOneTag = "AddOne";
// The tuning of the game under way, or the defaults when there is none.
const TurnTuning& Tuning() {
  // Static, so the returned reference stays valid for a routine that asks when no manager exists.
  static const TurnTuning defaults;
  TurnGameManager* m = TurnGameManager::instance();
  return m ? *m : defaults;
}
}  // namespace

// ---------------------------------------------------------------- face

void TurnCardDisplay::ShowCard(int _num) {
  if (!FillCardFace(*this)) return;
  // Keeps the index inside the three entries of cardImgs.
  const int k = std::clamp(_num, 0, 2);
  GameObject* img = cardImg.Get();
  if (!img) return;
  if (SpriteRenderer* sr = img->GetComponent<SpriteRenderer>()) {
    sr->sprite = cardImgs[k];
    // Numbers are tinted in each drawing, words only in drawing 0; other pictures keep their own
    // colours.
    const bool whiteGlyph = card->type == "Num" || (card->type == "Word" && k == 0);
    sr->color = whiteGlyph ? glyphTint : Color::white();
  }
  if (card->type == "Num" || card->type == "Word") img->SetLocalScale({0.5f, 0.5f, 0});
}

// ---------------------------------------------------------------- cells

void TurnDown::OnPointerDown(PointerEventData&) {
  TurnGameManager* m = TurnGameManager::instance();
  if (!m) return;
  if (!m->isGameStart) {
    // The child taps the pictures it is told to remember: heard and seen, nothing counted.
    if (m->Showing() && Time::timeScale() != 0) {
      PlayClip(AudioClip::Load(sfx::click));
      // Finishes a shake still running, so that quick taps don't start the next one from a
      // displaced position.
      DOTween::Kill(gameObject(), true);
      DOPunchPosition(gameObject(), m->wiggle, m->wiggleTime);
    }
    return;
  }

  GameObject* cover = m->CoverOf(index);
  if (m->isFix) {
    // In fixed order only the next cell in reading order reacts: with playerIndex at 2, cell 4 is
    // ignored, while cell 2 opens and moves it to 3.
    if (index != m->playerIndex) return;
    m->playerIndex = index + 1;
    if (!isHave) {
      // Opened for good: no count, no clip; only the flip of the touch.
      PlayFlip();
      SetEnabled(false);
      Ref<GameObject> c(cover);
      TurnGameManager::FlipAway(cover).OnComplete([c] { TurnGameManager::ClearCoverPicture(c.Get()); });
      return;
    }
    Debug::Log("找到一个");
    m->AnswerTurned(true);
    FoundSteps(cover);
    return;
  }
  m->AnswerTurned(isHave);
  if (!isHave) {
    PlayFlip();
    // Stays off until DelayCloseUpper has waited, so one open cell isn't counted wrong twice.
    SetEnabled(false);
    m->wrong += 1;
    m->SetWrongText();
    if (CommonAudio* a = CommonAudio::instance()) PlayRandomClip(a->audioWrongs);
    TurnGameManager::FlipAway(cover);
    StartCoroutine("DelayCloseUpper", DelayCloseUpper(Ref<GameObject>(cover)));
    return;
  }
  FoundSteps(cover);
}

void TurnDown::FoundSteps(GameObject* cover) {
  TurnGameManager* m = TurnGameManager::instance();
  // Raised before the add-one is created, whose callback shows the total as it stands on landing.
  m->findCount += 1;
  PlayFlip();
  SetEnabled(false);
  Ref<GameObject> c(cover);
  TurnGameManager::FlipAway(cover).OnComplete([c] { TurnGameManager::ClearCoverPicture(c.Get()); });
  CreateAddOne(gameObject()->position());
  if (CommonAudio* a = CommonAudio::instance()) PlayRandomClip(a->audioGreats);
  PlayCheer();
  if (m->findCount == m->count) {
    m->isGameStart = false;  // the clock stops with the last find
    // Decided: nothing is left to pause, and a pause panel would hide the reveal.
    if (GameObject* p = m->pauseBtn.Get()) p->SetActive(false);
    // Both waits start now and run on this cell: by default the reveal comes after 1 second and
    // completion after 5.
    StartCoroutine("DelayOpenAllUpper", DelayOpenAllUpper());
    StartCoroutine("GameComplete", m->GameComplete());
  }
}

Routine TurnDown::DelayCloseUpper(Ref<GameObject> cover) {
  co_await WaitForSeconds(Tuning().wrongOpen);
  TurnGameManager::BringBack(cover.Get());
  SetEnabled(true);
}

Routine TurnDown::DelayOpenAllUpper() {
  co_await WaitForSeconds(Tuning().revealWait);
  TurnGameManager* m = TurnGameManager::instance();
  GameObject* up = m ? m->upperParent.Get() : nullptr;
  if (!up) co_return;
  for (int i = 0; i < up->childCount(); ++i) TurnGameManager::FlipAway(up->GetChild(i));
}

void TurnDown::CreateAddOne(Vector3 _cardPos) {
  TurnGameManager* m = TurnGameManager::instance();
  GameObject* tmpl = m ? m->addOne.Get() : nullptr;
  if (!tmpl) return;
  GameObject* a = Instantiate(tmpl, _cardPos, nullptr);
  // GameStart kills tweens without completing them, so the callback that destroys this object may
  // never run; the tag lets it find leftovers.
  a->tag = kAddOneTag;
  Vector3 target = _cardPos;
  if (GameObject* t = m->tipsCountPos.Get()) target = t->position();
  // Keeps the flight at the cell's depth, whatever the depth of the counter.
  target.z = _cardPos.z;
  Sequence seq;
  seq.Append(DOMove(a, _cardPos + Vector3{0, m->addOneRise, 0}, m->addOneStep));
  seq.Append(DOMove(a, target, m->addOneStep));
  if (SpriteRenderer* sr = a->GetComponent<SpriteRenderer>()) seq.Join(DOFade(sr, 0, m->addOneStep));
  // Joined to the second move: by default it rises for 0.5 seconds, then flies, fades and shrinks
  // together for 0.5.
  seq.Join(DOScale(a, 0.2f, m->addOneStep));
  Ref<GameObject> ref(a);
  Ref<TurnGameManager> mgr(m);
  seq.AppendCallback([ref, mgr] {
    if (TurnGameManager* gm = mgr.Get())
      if (Text* t = gm->cardTipsFindCount.Get()) t->text = std::to_string(gm->findCount);
    // Spent and invisible by now.
    if (GameObject* g = ref.Get()) Destroy(g);
  });
}

// ---------------------------------------------------------------- count-down

void CountDown::ShowCountDown() {
  GameObject* p = parent.Get();
  if (!p) return;
  std::vector<Ref<GameObject>> nums;
  for (auto& t : numPrefab)
    if (GameObject* g = t.Get()) nums.push_back(Ref<GameObject>(Instantiate(g, p)));
  Sequence seq;
  for (Ref<GameObject>& n : nums) {
    GameObject* g = n.Get();
    SpriteRenderer* sr = g->GetComponent<SpriteRenderer>();
    seq.Append(DOScale(g, 2.f, 1));
    if (sr) seq.Join(DOFade(sr, 1, 1));
    // Each number takes 1 second to grow, 1 to hold and 0.2 to fade, so three take 6.6 seconds.
    seq.AppendInterval(1);
    if (sr) seq.Append(DOFade(sr, 0, 0.2f));
    else seq.AppendInterval(0.2f);
    seq.AppendCallback([n] {
      if (GameObject* x = n.Get()) Destroy(x);
    });
  }
  Ref<GameObject> par(p);
  Ref<GameObject> self(gameObject());
  // Captures handles instead of this, since the callback destroys its own object before asking the
  // manager for the covers.
  seq.AppendCallback([par, self] {
    if (GameObject* x = par.Get()) Destroy(x);
    if (GameObject* x = self.Get()) Destroy(x);
    if (TurnGameManager* m = TurnGameManager::instance()) m->Upper();
  });
}

// ---------------------------------------------------------------- drag bar

void TurnOnPush::Follow(Vector2 screen) {
  GameObject* bar = gameObject()->parent();
  if (!bar) return;
  bar->SetAnchoredPosition({bar->anchoredPosition().x, screen.y});
}

// ---------------------------------------------------------------- overlays

void TurnHideControl::onClock() {
  isShow = !isShow;
  for (GameObject* g : {btnMove.Get(), btnScale.Get(), btnDelete.Get()})
    if (g) g->SetActive(isShow);
  if (GameObject* b = btnClock.Get())
    if (Image* img = b->GetComponent<Image>()) img->sprite = isShow ? unclockImg : clockImg;
}

void TurnHideControl::DeleteSelf() { Destroy(gameObject()); }

void TurnHideMove::Follow(Vector2 screen) {
  GameObject* overlay = gameObject()->parent();
  if (!overlay) return;
  // Moves the origin to the screen's centre: on a 1920 by 1080 screen, a finger at (960, 540)
  // gives (0, 0).
  const int hw = Screen::width() / 2, hh = Screen::height() / 2;
  overlay->SetAnchoredPosition({screen.x - hw, screen.y - hh});
}

void TurnHideScale::OnPointerDown(PointerEventData& e) {
  canScale = true;
  startPos = e.position;
}

void TurnHideScale::OnDrag(PointerEventData& e) {
  if (!canScale || !FingerDrags(e)) return;
  GameObject* overlay = gameObject()->parent();
  if (!overlay) return;
  Vector2 s = overlay->sizeDelta();
  // startPos stays at the press point, so growth repeats with each drag event: 120 pixels to the
  // right adds 2 units every time, up to maxSize.
  float w = std::clamp(s.x + (e.position.x - startPos.x) / slowness, minSize.x, maxSize.x);
  float h = std::clamp(s.y + (e.position.y - startPos.y) / slowness, minSize.y, maxSize.y);
  overlay->SetSizeDelta({w, h});
}

}  // namespace sprout
