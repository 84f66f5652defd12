// Cards of the Find game: their faces, dragging them, and the finger that judges them.
#include <cmath>

#include "FindGame.h"

namespace sprout {

namespace {
// Gives each card its changing picture, lets it be dragged, and decides what happens when one
// enters the finger's trigger. The parts meet through FindGameManager: a press sets isTouch and
// currentName, a drag moves only the card of that name, and a release sends it home to startPos. A
// card holding the target's record starts a celebration, whose timeline ends by calling
// NextCardGroup; another card adds to the wrong count. isCelebrate stays set from the right answer
// until NextCardGroup, so a round cannot advance twice.
SpriteRenderer* RendererAt(GameObject* card, const char* child) {
  GameObject* c = card ? card->Find(child) : nullptr;
  return c ? c->GetComponent<SpriteRenderer>() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- display

void FindCardDisplay::ShowCard() {
  // Everything below dereferences card, so a display without one must stop here; the scene gives
  // the finger such a display, holding only a clip.
  if (!FillCardFace(*this)) return;
  if (card->type == "Num" || card->type == "Word") {
    NumManager* num = NumManager::instance();
    // Drawn once per card and before ShowPicture reads it, so a number keeps one colour through
    // all its picture changes.
    glyphTint = num && !num->numContentColor.empty() ? num->RanContentColor() : palette::ink;
  }
  ShowPicture(Random::Range(0, 3));
  // This scales the Image child, so it multiplies with the card's own scale: a held number is
  // drawn at 1.2 * 1.2 = 1.44.
  if (card->type == "Num" || card->type == "Word")
    if (FindGameManager* m = FindGameManager::instance())
      if (GameObject* img = cardImg.Get()) img->SetLocalScale({m->tuning.glyphScale, m->tuning.glyphScale, 0});
}

void FindCardDisplay::ShowPicture(int r) {
  GameObject* img = cardImg.Get();
  if (!img || r < 0 || r > 2 || cardImgs[r].empty()) return;
  SpriteRenderer* sr = img->GetComponent<SpriteRenderer>();
  if (!sr) return;
  sr->sprite = cardImgs[r];
  shown = r;
  // Number pictures are all white glyphs, letters only in their first drawing.
  bool glyph = card && (card->type == "Num" || (card->type == "Word" && r == 0));
  Color c = glyph ? glyphTint : Color::white();
  // Only the tint changes; the alpha stays, because Celebrate fades this same renderer.
  c.a = sr->color.a;
  sr->color = c;
}

void FindCardDisplay::Update() {
  FindGameManager* m = FindGameManager::instance();
  if (!m || !m->isPlay) return;
  time += Time::deltaTime();
  // The draw may repeat the current picture, so a visible change can take several periods. Level 1
  // and celebrations keep isPlay false, which also stops the timer.
  if (time > (float)m->LevelDegree()) {
    time = 0;
    ShowPicture(Random::Range(0, 3));
  }
}

// ---------------------------------------------------------------- dragging

void FindCardControl::SetOrders(int background, int image) {
  if (SpriteRenderer* b = RendererAt(gameObject(), "Background")) b->sortingOrder = background;
  if (SpriteRenderer* i = RendererAt(gameObject(), "Image")) i->sortingOrder = image;
}

void FindCardControl::ShowFinger() {
  FindGameManager* m = FindGameManager::instance();
  if (!m || !m->finger || !m->fingerEnd) return;
  // The opposite move from HideFinger may still be running and would pull the finger back.
  DOTween::Kill(m->finger.Get());
  DOMove(m->finger.Get(), m->fingerEnd->position(), m->tuning.fingerTime);
}

void FindCardControl::HideFinger() {
  FindGameManager* m = FindGameManager::instance();
  if (!m || !m->finger || !m->fingerStart) return;
  DOTween::Kill(m->finger.Get());
  DOMove(m->finger.Get(), m->fingerStart->position(), m->tuning.fingerTime);
}

void FindCardControl::PickUp() {
  FindGameManager* m = FindGameManager::instance();
  if (!m) return;
  m->isTouch = true;
  PlayPickUp();
  // A card caught while it still flies back must follow the pointer, not its old tween.
  DOTween::Kill(gameObject());
  // Must follow the Kill: the settling tween from CreateCard or the shrink from Drop would
  // otherwise bring the scale back to 1.
  gameObject()->SetLocalScale({m->tuning.heldScale, m->tuning.heldScale, 1});
  if (FindCardDisplay* d = GetComponent<FindCardDisplay>()) m->currentName = d->name;
  SetOrders(m->tuning.heldBackgroundOrder, m->tuning.heldImageOrder);
  ShowFinger();
}

void FindCardControl::Drop() {
  FindGameManager* m = FindGameManager::instance();
  if (!m) return;
  if (m->isTouch) PlayDrop();  // every card drops on a release; the sound is the held one's
  m->isTouch = false;
  DOScale(gameObject(), Vector3{1, 1, 1}, m->tuning.backToSizeTime);
  Vector2 home{};
  if (FindCardDisplay* d = GetComponent<FindCardDisplay>()) home = d->startPos;
  DOMove(gameObject(), {home.x, home.y, 0}, m->tuning.flyHomeTime);
  SetOrders(m->tuning.restBackgroundOrder, m->tuning.restImageOrder);
  HideFinger();
}

void FindCardControl::Follow(Vector2 point) { gameObject()->SetPosition({point.x, point.y, 0}); }

void FindCardControl::OnPointerDown(PointerEventData&) { PickUp(); }

void FindCardControl::OnDrag(PointerEventData& e) {
  FindGameManager* m = FindGameManager::instance();
  FindCardDisplay* d = GetComponent<FindCardDisplay>();
  if (m && d && d->name == m->currentName) Follow({e.worldPosition.x, e.worldPosition.y});
}

void FindCardControl::OnPointerUp(PointerEventData&) { Drop(); }

// ---------------------------------------------------------------- judging

void FindFingerControl::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !other->gameObject()) return;
  GameObject* obj = other->gameObject();
  Debug::Log("碰我的是: " + obj->name);
  FindCardDisplay* display = obj->GetComponent<FindCardDisplay>();
  FindGameManager* m = FindGameManager::instance();
  if (!display || !m) return;
  CardPtr target = m->CurrentTarget();
  // Compares the card records, not the names. The null test keeps a card without a record from
  // matching when no target is up.
  if (target && display->card == target) {
    if (m->isCelebrate) {
      Debug::Log("找一找: 这一轮已经找到了");
      return;
    }
    // The last argument tells whether the tips button was used: btnTimes starts a round at
    // tipsPresses (3), so 2 means one press. With tips off btnTimes is not reset, hence the isTips
    // test.
    Answered(target->type, std::to_string(target->id), true, m->level, m->isTips && m->btnTimes < m->tuning.tipsPresses);
    Celebrate(obj);
    return;
  }
  if (target) Answered(target->type, std::to_string(target->id), false, m->level, m->isTips && m->btnTimes < m->tuning.tipsPresses);
  m->wrong += 1;
  m->SetWrongText();
  if (CommonAudio* a = CommonAudio::instance()) PlayRandomClip(a->audioWrongs);
  Debug::Log("错了");
}

void FindFingerControl::Celebrate(GameObject* card) {
  FindGameManager* m = FindGameManager::instance();
  if (!m) return;
  m->isCelebrate = true;
  if (Button* tips = m->btnTips.Get()) tips->gameObject()->SetActive(false);
  m->isPlay = false;
  if (CommonAudio* a = CommonAudio::instance()) PlayRandomClip(a->audioGreats);
  PlayCheer();

  // The card is the game's now: the child's hold ends here, not with a release it no longer gets.
  m->isTouch = false;
  if (FindCardControl* control = card->GetComponent<FindCardControl>()) {
    control->SetEnabled(false);
    control->SetOrders(m->tuning.heldBackgroundOrder, m->tuning.heldImageOrder);
  }
  // A trigger needs a Rigidbody2D on one side, and the scene gives the finger none, so the
  // celebrated card can no longer set it off.
  if (Rigidbody2D* body = card->GetComponent<Rigidbody2D>()) Destroy(body);
  // Ends a settling or fly-home tween. It has to come before the timeline is built, since it would
  // kill those tweens too.
  DOTween::Kill(card);

  // The target sits in playerGroup, so fading cardGroup leaves it visible.
  if (GameObject* group = m->cardGroup.Get()) {
    for (int i = 0; i < group->childCount(); ++i) {
      GameObject* other = group->GetChild(i);
      if (SpriteRenderer* b = RendererAt(other, "Background")) DOFade(b, 0, m->tuning.fadeOthersTime);
      if (SpriteRenderer* im = RendererAt(other, "Image")) DOFade(im, 0, m->tuning.fadeOthersTime);
    }
  }

  Ref<FindFingerControl> self(this);
  Ref<FindGameManager> manager(m);
  const FindTuning& t = m->tuning;
  // With the default tuning NextCardGroup comes 3.8 seconds after the answer: 0.3 wait, 0.5 to the
  // centre while growing, 0.5 punch, 1 before the clip, 1 after it and 0.5 to leave.
  Sequence s;
  s.AppendInterval(t.celebrateWait);
  s.Append(DOMove(card, {0, 0, 0}, t.toCentreTime));
  s.Join(DOScale(card, Vector3{t.celebrateScale, t.celebrateScale, 1}, t.toCentreTime));
  s.Append(DOPunchScale(card, t.punch, t.punchTime, t.punchVibrato, t.punchElasticity));
  s.AppendInterval(t.beforeName);
  // The clip is the one on the finger's own display, loaded by the scene from Layout::fingerClip.
  s.AppendCallback([self] {
    if (FindFingerControl* f = self.Get())
      if (FindCardDisplay* d = f->GetComponent<FindCardDisplay>()) PlayClip(d->cnAudio);
  });
  s.AppendInterval(t.afterName);
  s.Append(DOMove(card, t.leaveTo, t.leaveTime));
  // The timeline has no owner: a new game that cleared this card must not be advanced by it.
  Ref<GameObject> cardRef(card);
  s.AppendCallback([manager, cardRef] {
    GameObject* c = cardRef.Get();
    if (!c || c->destroyed()) return;
    if (FindGameManager* mm = manager.Get()) mm->NextCardGroup();
  });
}

}  // namespace sprout
