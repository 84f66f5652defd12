// Card faces, pressing and releasing cards, and the judgement of a link.
#include "Link.h"

namespace sprout {

namespace {
// The tuning of the game under way, or the defaults when there is none.
const LinkTuning& Tuning() {
  static const LinkTuning defaults;
  LinkGameManager* m = LinkGameManager::instance();
  return m ? *m : defaults;
}
}  // namespace

// ---------------------------------------------------------------- pointer

GameObject* LinkPointer::PickCard(int pointerId) {
  const PointerRecord* p = Pointer::Find(pointerId);
  Collider2D* hit = p ? p->collider.Get() : nullptr;
  GameObject* g = hit ? hit->gameObject() : nullptr;
  // Only cards take part in a link; any other collider counts as nothing.
  if (!g || !g->GetComponent<LinkCardDisplay>() || !g->GetComponent<CardLinkControl>()) return nullptr;
  return g;
}

// ---------------------------------------------------------------- face

void LinkCardDisplay::ShowCard(int num) {
  if (!FillCardFace(*this)) return;
  Image* img = cardImg.Get();
  if (!img) return;
  img->sprite = cardImgs[0];
  if (card->type == "Num")
    img->color = Color(0, 0, 0, 1);
  else if (card->type == "Word")
    img->color = num != 0 ? Color(1, 1, 1, 1) : Color(0, 0, 0, 1);
}

// ---------------------------------------------------------------- press and release

void CardLinkControl::OnPointerDown(PointerEventData& e) {
  pressAccepted_ = false;
  auto* display = GetComponent<LinkCardDisplay>();
  if (!display || display->isPair || !canPress) return;
  // A group on its way in takes no lines: they would stay behind where it was.
  if (auto* m = LinkGameManager::instance(); m && m->isGroupMoving) return;
  pressAccepted_ = true;
  canPress = false;
  time = 0;
  PlayPickUp();  // the line starts here
  if (!display->cnAudio.empty()) PlayClip(display->cnAudio);

  // No other tween of the card is stopped: a red flash still running must end white.
  Sequence pulse;
  const float step = Tuning().pulseStep;
  pulse.Append(DOScale(gameObject(), Vector3{zoom.x, zoom.y, 1}, step)).Append(DOScale(gameObject(), Vector3{1, 1, 1}, step));

  if (auto* drawer = LineDrawer::instance()) {
    drawer->BeginDraw();
    drawer->Draw(e.position);  // the line starts under the pointer at once
  }
  auto* linkLine = LinkLine::instance();
  if (GameObject* picked = LinkPointer::PickCard(e.pointerId)) {
    if (linkLine) linkLine->startCard = picked;
  } else if (linkLine) {
    linkLine->DestoryLine();
  }
}

void CardLinkControl::OnDrag(PointerEventData& e) {
  if (!pressAccepted_) return;
  if (auto* drawer = LineDrawer::instance()) drawer->Draw(e.position);
}

void CardLinkControl::OnPointerUp(PointerEventData& e) {
  // A press the guard ignored drew no line: its release judges nothing.
  bool accepted = pressAccepted_;
  pressAccepted_ = false;
  if (!accepted) return;
  auto* display = GetComponent<LinkCardDisplay>();
  if (!display || display->isPair) return;
  auto* linkLine = LinkLine::instance();
  if (!linkLine) return;
  if (GameObject* picked = LinkPointer::PickCard(e.pointerId)) {
    if (picked != linkLine->startCard.Get()) PlayDrop();  // the line ends on a card, right or wrong
    linkLine->IsLink(picked);
  } else
    linkLine->DestoryLine();
  // A line the judgement kept ends where the pointer came up.
  if (auto* drawer = LineDrawer::instance()) drawer->Draw(e.position);
}

void CardLinkControl::Update() {
  time += Time::deltaTime();
  if (time > Tuning().repressGuard) canPress = true;
}

// ---------------------------------------------------------------- judgement

void LinkLine::IsLink(GameObject* _endObj) {
  GameObject* start = startCard.Get();
  auto* manager = LinkGameManager::instance();
  auto* a = start ? start->GetComponent<LinkCardDisplay>() : nullptr;
  auto* b = _endObj ? _endObj->GetComponent<LinkCardDisplay>() : nullptr;
  auto* ca = start ? start->GetComponent<CardLinkControl>() : nullptr;
  auto* cb = _endObj ? _endObj->GetComponent<CardLinkControl>() : nullptr;
  if (!a || !b || !ca || !cb || !manager) {
    DestoryLine();
    return;
  }
  using CardPos = CardLinkControl::CardPos;
  // A line ended on another card: an answer about the card it started from.
  if (a->card) Answered(a->card->type, std::to_string(a->card->id), a->name == b->name, manager->level);
  if (a->name != b->name) {
    if (auto* audio = CommonAudio::instance()) PlayRandomClip(audio->audioWrongs);
    WrongWarn(_endObj);
    startCard = nullptr;
    DestoryLine();
    return;
  }
  if (ca->cardPosition == cb->cardPosition) {
    DestoryLine();
    startCard = nullptr;
    return;
  }
  bool outer = (ca->cardPosition == CardPos::One && cb->cardPosition == CardPos::Three) ||
               (ca->cardPosition == CardPos::Three && cb->cardPosition == CardPos::One);
  if (manager->everyCount == 3 && outer) {
    if (auto* audio = CommonAudio::instance()) PlayRandomClip(audio->audioWrongs);
    DestoryLine();
    startCard = nullptr;
    WrongWarn(_endObj);
    return;
  }
  // The end card already holds every link it can have, so this one is the same link again:
  // counting it would end the group with cards left unlinked.
  if (b->isPair) {
    DestoryLine();
    startCard = nullptr;
    return;
  }
  manager->everyGroupCurrentCount++;
  if (auto* audio = CommonAudio::instance()) {
    if (audio->audioGreats.size() > 1)
      PlayClip(audio->audioGreats[1]);
    else
      PlayRandomClip(audio->audioGreats);
  }
  PlayCheer();
  for (auto [display, control] : {std::pair{a, ca}, std::pair{b, cb}}) {
    if (manager->everyCount == 3 && control->cardPosition == CardPos::Two) {
      display->TwoLinkNum++;
      if (display->TwoLinkNum >= 2) display->isPair = true;
    } else {
      display->isPair = true;
    }
  }
}

void LinkLine::DestoryLine() {
  auto* drawer = LineDrawer::instance();
  if (!drawer) return;
  if (Line* line = drawer->currentLine.Get()) Destroy(line->gameObject());
  drawer->currentLine = nullptr;
}

void LinkLine::WrongWarn(GameObject* _obj) {
  if (auto* manager = LinkGameManager::instance()) {
    manager->wrong++;
    manager->SetWrongText();
  }
  if (!_obj) return;
  auto* img = _obj->GetComponent<Image>();
  if (!img) return;
  const LinkTuning& t = Tuning();
  Sequence flash;
  flash.Append(DOColor(img, Color(1, 0, 0, 1), t.flashStep))
      .AppendInterval(t.flashStep)
      .Append(DOColor(img, Color(1, 1, 1, 1), t.flashStep));
  DOPunchScale(_obj, t.wrongShudder, t.wrongShudderTime, t.wrongShudderVibrato);
}

// ---------------------------------------------------------------- arrow

void Arrow::Update() {
  Vector2 half{(float)(Screen::width() / 2), (float)(Screen::height() / 2)};
  // A finger points while it is on the screen, the mouse while its button is down.
  const PointerRecord& p = Pointer::Current();
  if (p.isTouch() || p.held) {
    endPos = p.screenPosition - half;
    SetArrow();
  }
}

void Arrow::SetStartPos(Vector2 _startPos) {
  Vector2 half{(float)(Screen::width() / 2), (float)(Screen::height() / 2)};
  startPos = _startPos - half;
}

void Arrow::SetArrow() {
  Vector2 d = endPos - startPos;
  arrowPos = d / 2;
  arrowLength = d.magnitude();
  arrowTan = std::atan2(d.y, d.x);
  GameObject* g = arrow.Get();
  if (!g) return;
  g->SetLocalPosition({d.x / 2, d.y / 2, 0});
  g->SetSizeDelta({arrowLength, g->sizeDelta().y});
  g->SetLocalEulerAngles({0, 0, arrowTan * 180.f / 3.14159265358979f});
}

}  // namespace sprout
