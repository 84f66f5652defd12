// The Pair game's panels (menu, completion panel, label colours), the card-operate control,
// and the player card's dragging and judging.
#include <algorithm>
#include <cmath>

#include "PairGame.h"

namespace sprout {

// ---------------------------------------------------------------- menu

void MenuManager::ShowMenu() {
  if (GameObject* m = menu.Get()) {
    m->SetActive(true);
    m->SetAsLastSibling();
  }
  if (GameObject* b = menuButton.Get()) b->SetActive(false);
}
void MenuManager::HideMenu() {
  if (GameObject* m = menu.Get()) m->SetActive(false);
  if (GameObject* b = menuButton.Get()) b->SetActive(true);
}
void MenuManager::ShowCompleteUI() {
  if (GameObject* c = completeUI.Get()) {
    c->SetActive(true);
    c->SetAsLastSibling();
  }
}
void MenuManager::HideCompleteUI() {
  if (GameObject* c = completeUI.Get()) c->SetActive(false);
}
// Paints the text of the "Label" child of go. A null go, a missing child or a child without a Text
// is skipped, so the three one-line setters can pass an unset reference.
void MenuManager::SetToggleTextColor(bool isOn, GameObject* go) {
  if (!go) return;
  if (GameObject* l = go->Find("Label"))
    if (auto* t = l->GetComponent<Text>()) t->color = isOn ? textActiveColor : textColor;
}

// ---------------------------------------------------------------- card-operate

void CardSilderControl::Start() {
  // Direction 1 gives the slider a pair of quadrants to fade before any direction toggle is
  // clicked. With dirNum at 0, FadedQuadrants returns nothing and ChangeCardOperate leaves the
  // cards as they are.
  if (auto* m = PublicManager::instance()) m->dirNum = 1;
}

void CardSilderControl::OnSliderValueChange() {
  Slider* s = slider.Get();
  if (!s) return;
  if (Text* t = currentValue.Get()) t->text = ShortestNumber(s->value());
  auto* m = PublicManager::instance();
  if (!m) return;
  // The value is a whole percentage that the manager turns into an alpha, so 60 becomes 0.6. It is
  // kept in operateValue too, because CreatePlayer and CreateCard fade the cards made later by the
  // same amount.
  m->operateValue = (int)s->value();
  m->ChangeCardOperate(m->operateValue, m->dirNum);
}

void CardSilderControl::ResetSliderValue() {
  Slider* s = slider.Get();
  if (!s) return;
  if (Text* t = currentValue.Get()) t->text = ShortestNumber(s->maxValue);
  s->SetValue(s->maxValue);
}

void CardSilderControl::ShowSetCardOperateBox() {
  isShow = !isShow;
  if (GameObject* b = setCardOperateBox.Get()) b->SetActive(isShow);
}

void CardSilderControl::ResetCardOperate() {
  if (auto* m = PublicManager::instance()) m->ResetCardOperate();
}

void CardSliderToggle::Start() { ColourLabels(false); }

// Colours the label of each toggle directly under toggleGroup by its state. Start passes false and
// only paints; a click passes true, and the toggle that is on also hands its CountControlElement
// value to dirNum.
void CardSliderToggle::ColourLabels(bool setDirection) {
  GameObject* g = toggleGroup.Get();
  if (!g) return;
  auto* m = PublicManager::instance();
  for (int i = 0; i < g->childCount(); ++i) {
    GameObject* c = g->GetChild(i);
    auto* t = c->GetComponent<Toggle>();
    if (!t) continue;
    Text* label = nullptr;
    if (GameObject* l = c->Find("Label")) label = l->GetComponent<Text>();
    if (t->isOn()) {
      if (label) label->color = textActiveColor;
      if (setDirection && m)
        if (auto* e = c->GetComponent<CountControlElement>()) m->dirNum = e->value();
    } else if (label) {
      label->color = textColor;
    }
  }
}

void CardSliderToggle::OnToggleClick(bool _isOn) {
  if (!_isOn) return;
  // The new direction must be in dirNum before the slider is reset, since a slider change fades
  // the quadrants of whatever direction is stored. ResetCardOperate then makes all four quadrants
  // opaque, which brings back the pair faded for the previous direction.
  ColourLabels(true);
  if (auto* c = GetComponent<CardSilderControl>()) {
    c->ResetSliderValue();
    c->ResetCardOperate();
  }
}

// ---------------------------------------------------------------- the quarters' rims

void QuarterOutline::Update() {
  GameObject* corner = gameObject()->parent();
  GameObject* q = corner ? corner->Find("ShapeContent") : nullptr;
  SpriteRenderer* from = q ? q->GetComponent<SpriteRenderer>() : nullptr;
  SpriteRenderer* to = GetComponent<SpriteRenderer>();
  if (!from || !to) return;
  Color c = from->color;
  bool black = c.r < 0.01f && c.g < 0.01f && c.b < 0.01f;
  to->sprite = from->sprite;
  to->size = from->size;
  to->preserveAspect = from->preserveAspect;
  // Under every quarter of the card, over its fill: a rim never crosses a neighbouring quarter.
  to->sortingOrder = from->sortingOrder - 1;
  // Only the renderer is switched, not this behaviour, so Update keeps running and can show the
  // rim again once the quarter has a visible, non-black picture.
  to->SetEnabled(from->enabled() && q->activeSelf() && !black && !from->sprite.empty());
  to->color = {rim.r, rim.g, rim.b, rim.a * c.a};  // a near-black tint makes any picture its silhouette
  gameObject()->SetLocalScale(q->localScale());
  gameObject()->SetLocalPosition(q->localPosition() + offset);
}

// ---------------------------------------------------------------- dragging

namespace {
// Strict test against a box centred on the card. With half sizes 1.6 and 1.2 and the card at (0,
// -3.5), a pointer at (1.5, -2.5) is inside, while (1.5, -2.2) is 1.3 above the centre and
// outside.
bool Under(GameObject* card, Vector2 world, const PairTuning& t) {
  Vector3 p = card->position();
  return std::fabs(p.x - world.x) < t.grabHalfWidth && std::fabs(p.y - world.y) < t.grabHalfHeight;
}
}  // namespace

bool DroppedThisFrame() { return Pointer::AnyReleased(); }

bool PlayerCard::ReachesPointer(Vector2 world) const {
  PublicManager* m = PublicManager::instance();
  return m && Under(gameObject(), world, m->tuning);
}

void PlayerCard::OnPointerDown(PointerEventData&) {
  PublicManager* m = PublicManager::instance();
  if (!m || m->InputBlocked()) return;
  gameObject()->SetLocalScale({m->tuning.heldScale, m->tuning.heldScale, 0});
  m->isTouch = true;
  PlayPickUp();
}

void PlayerCard::OnDrag(PointerEventData& e) {
  PublicManager* m = PublicManager::instance();
  // isTouch is set only by an accepted press and cleared by a match, so a drag that began under a
  // panel moves nothing.
  if (!m || m->InputBlocked() || !m->isTouch) return;
  Vector2 at{e.worldPosition.x, e.worldPosition.y};
  // A pointer that jumps out of the grab box leaves the card behind.
  if (Under(gameObject(), at, m->tuning)) gameObject()->SetPosition({at.x, at.y, 0});
}

void PlayerCard::OnPointerUp(PointerEventData&) {
  PublicManager* m = PublicManager::instance();
  if (!m) return;
  // InputBlocked is not asked here: a card still held when a panel opens must shrink back and give
  // up isTouch. After a refused press or a match the flag is already false, and no drop sound
  // plays.
  if (m->isTouch) PlayDrop();
  gameObject()->SetLocalScale({1, 1, 0});
  m->isTouch = false;
}

void PlayerCard::Update() {
  PublicManager* m = PublicManager::instance();
  if (!m) return;
  const PairTuning& t = m->tuning;
  GameObject* card = gameObject();
  Vector3 p = card->position();
  Vector3 c{Mathf::Clamp(p.x, -t.edgeX, t.edgeX), Mathf::Clamp(p.y, -t.edgeY, t.edgeY), 0};
  if (!(c == p)) card->SetPosition(c);
}

// ---------------------------------------------------------------- judging

void PlayerControl::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !other->gameObject()) return;
  touching_.emplace_back(other->gameObject());
  Judge(other->gameObject(), DroppedThisFrame());
}

void PlayerControl::OnTriggerStay2D(Collider2D* other) {
  if (!other || !other->gameObject()) return;
  Judge(other->gameObject(), DroppedThisFrame());
}

void PlayerControl::OnTriggerExit2D(Collider2D* other) {
  isLeave = true;
  GameObject* g = other ? other->gameObject() : nullptr;
  // Besides the card just left, this drops references whose object is gone, so destroyed board
  // cards do not pile up in the list.
  std::erase_if(touching_, [g](const Ref<GameObject>& r) { return !r || r.Get() == g; });
}

void PlayerControl::Update() {
  // Physics steps every 0.02 s, so some frames have none: a drop in such a frame is judged
  // here against the cards the last step found under the player card.
  if (!DroppedThisFrame() || lastJudgedFrame_ == Time::frameCount()) return;
  // The loop runs over a copy, so a change to touching_ during a judgement cannot invalidate it.
  // After a match, matched_ makes the remaining calls return at once.
  std::vector<Ref<GameObject>> now = touching_;
  for (auto& r : now)
    if (GameObject* g = r.Get()) Judge(g, true);
}

void PlayerControl::Judge(GameObject* other, bool released) {
  if (!enabled() || matched_ || gameObject()->destroyed() || !other || other->destroyed()) return;
  auto* m = PublicManager::instance();
  if (!m) return;
  lastJudgedFrame_ = Time::frameCount();
  // Card names are item numbers written by CreatePlayer and CreateCard, so equal names mean the
  // same picture. Contact alone is enough for a match; only a wrong answer needs a release.
  if (other->name == gameObject()->name) {
    Answered(sprout::TypeName(m->gameType), gameObject()->name, true, m->level);
    Match(other);
    return;
  }
  // One wrong answer is counted per visit: isLeave goes false below and returns to true only when
  // a trigger is left. Otherwise a release seen by several physics steps in one frame would count
  // more than once.
  if (!isLeave || !released) return;
  Vector3 a = gameObject()->position(), b = other->position();
  // Overlapping edges are not yet a wrong answer; the centres must be close on both axes. With
  // limits 0.8 and 0.6, offsets of 0.7 and 0.5 count, while 0.9 and 0.5 are ignored.
  if (std::fabs(a.x - b.x) >= m->tuning.wrongDx || std::fabs(a.y - b.y) >= m->tuning.wrongDy) return;
  Answered(sprout::TypeName(m->gameType), gameObject()->name, false, m->level);
  if (auto* ca = CommonAudio::instance()) PlayRandomClip(ca->audioWrongs);
  isLeave = false;
  Debug::Log("不一样");
  ++m->wrongTime;
  m->SetWrongText();
}

void PlayerControl::Match(GameObject* other) {
  auto* m = PublicManager::instance();
  GameObject* self = gameObject();
  matched_ = true;
  // Only red, green and blue are taken from the top left quadrant, because directions 2 and 4 fade
  // that one too. The quadrants are made opaque before the copy is made, so the flying card shows
  // the whole picture.
  SpriteRenderer* tl = QuadrantOf(self, kQuadrants[0]);
  Color c = tl ? tl->color : Color::white();
  for (const char* path : kQuadrants)
    if (SpriteRenderer* sr = QuadrantOf(self, path)) sr->color = {c.r, c.g, c.b, 1};
  m->isTouch = false;

  // The copy that flies into the board card's place only shows the match: it is not dragged
  // and takes no part in overlap tests.
  Vector3 at = self->position();
  GameObject* copy = Instantiate(self, at, m->parent.Get());
  Destroy(self);
  if (copy) {
    copy->SetLocalEulerAngles({0, 0, 0});
    for (Component* comp : std::vector<Component*>{copy->GetComponent<PlayerCard>(), copy->GetComponent<PlayerControl>()})
      if (comp) comp->SetEnabled(false);
    if (auto* col = copy->GetComponent<Collider2D>()) col->SetEnabled(false);
    if (auto* rb = copy->GetComponent<Rigidbody2D>()) Destroy(rb);
    Vector3 to = other->position();
    DOScale(copy, Vector3{1, 1, 0}, m->tuning.copyFlyTime);
    DOMove(copy, to, m->tuning.copyFlyTime);
    // With the default timings the flight ends at 0.5 s, shrinking runs from 1 s to 2 s, and the
    // copy is destroyed at 4 s. copyLifetime has to stay longer than delay and shrink together, or
    // the copy vanishes midway.
    Sequence s;
    s.AppendInterval(m->tuning.copyShrinkDelay);
    s.Append(DOScale(copy, Vector3{0, 0, 0}, m->tuning.copyShrinkTime));
    Destroy(copy, m->tuning.copyLifetime);
  }

  int k = std::atoi(self->name.c_str());
  m->PlayItemName(k);
  PlayCheer();  // under the name: the child hears that it was right
  Vector3 op = other->position();
  Destroy(other);
  // The freed place goes to the end of the list before CreateCard takes one, so a slot is there
  // even when the board was full. cardCreateNum is the number of the last card made, hence the
  // increment first; at total no more are added.
  m->cardsGroupPos.push_back({op.x, op.y});
  ++m->cardCreateNum;
  if (m->cardCreateNum < m->total) m->CreateCard(m->cardCreateNum);
}

}  // namespace sprout
