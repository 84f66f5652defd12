// The card face and the card strip's moves, masks and spoken names.
#include "ReadGame.h"

#include <cmath>

namespace sprout {

namespace {

// Fills card faces and turns the card strip, working through the shared ReadGameManager, which
// holds the deck, the current index, the masks and the sound switches. A swipe that qualifies ends
// in GoToMove, which locks the arrows, starts the slide and moves the index on. Its coroutines
// then show and remove the side masks, speak the new card and unlock the arrows. The manager or a
// button may be gone after a wait, so the coroutines look the manager up again or hold a Ref.
Button* ButtonOf(GameObject* g) { return g ? g->GetComponent<Button>() : nullptr; }
}  // namespace

// ---------------------------------------------------------------- CardDisplay

Color CardDisplay::ImgColor(int i) const {
  if (!card) return Color::white();
  // Number glyphs and the first letter style are white drawings made to be tinted; the other
  // letter styles are colour pictures.
  if (card->type == "Num") return Color(0, 0, 0, 1);
  if (card->type == "Word") return i == 0 ? Color(0, 0, 0, 1) : Color::white();
  return Color::white();
}

void CardDisplay::ShowImg(int i) {
  Image* img = cardImg.Get();
  // An empty slot leaves the picture and tint already on the image.
  if (!img || i < 0 || i > 2 || cardImgs[i].empty()) return;
  img->sprite = cardImgs[i];
  img->color = ImgColor(i);
}

void CardDisplay::ShowCard() {
  if (!card) return;
  id = card->id;
  if (Text* t = name.Get()) t->text = card->name;
  if (Text* t = nameEn.Get()) t->text = card->nameEn;
  CardFace face;
  // When the lookup fails the id and names are already set, but the pictures and clips stay as
  // they were.
  if (!LookupCardFace(*card, face)) return;
  cardImgs = face.cardImgs;
  cnAudio = face.cnAudio;
  enAudio = face.enAudio;
  ShowImg(0);
  if (enAudio.empty())
    if (GameObject* enButton = gameObject()->Find("En")) enButton->SetActive(false);
}

// ---------------------------------------------------------------- CardSwipe

void CardSwipe::OnBeginDrag(PointerEventData&) {
  if (Button* b = GetComponent<Button>()) {
    wasInteractable_ = b->interactable;
    b->interactable = false;
  }
}

void CardSwipe::OnEndDrag(PointerEventData& e) {
  // Comes before the early returns, so a drag that turns no card also gives the button its state
  // back.
  if (Button* b = GetComponent<Button>()) b->interactable = wasInteractable_;
  ReadGameManager* m = ReadGameManager::instance();
  if (!m || !m->isGameStart || Time::timeScale() == 0) return;
  Vector2 d = e.position - e.pressPosition;
  // With a travel of 80, a drag of (-100, 30) turns the card; (-79, 0) is too short and (-100,
  // 100) is not more across than up or down.
  if (std::fabs(d.x) < m->tuning.swipeTravel || std::fabs(d.x) <= std::fabs(d.y)) return;
  // The way the arrow on that side goes, and only while the arrows take taps (not mid-move).
  Button* arrow = m->ClickArea(d.x < 0);
  if (!arrow || !arrow->interactable || !arrow->gameObject()->activeInHierarchy()) return;
  if (CardControl* c = arrow->GetComponent<CardControl>()) c->GoToMove(d.x < 0 ? "right" : "left");
}

// ---------------------------------------------------------------- CardControl

void CardControl::GoToMove(std::string _dir) {
  ReadGameManager* m = ReadGameManager::instance();
  if (!m) return;
  const bool right = _dir == "right";
  if (!right && _dir != "left") return;
  const int n = (int)m->cards.size();
  if (n == 0) return;
  // The strip does not wrap round. Both end checks come before the arrows are locked, because a
  // refused move starts no coroutine to unlock them.
  if (m->current == 0 && !right) return;
  if (m->current + 1 == n && right) return;

  m->SetClickAreas(false);
  StartCoroutine("HideCard", HideCard(true, true));

  // Going right slides the strip left: a screenX of 1280 gives a step of -640.
  const float step = m->screenX * 0.5f * (right ? -1.f : 1.f);
  const float y = m->screenY * 0.5f + m->tuning.cardLift;
  if (right) {
    if (GameObject* t = m->toggleImgBtn.Get()) t->SetActive(false);
  }
  // Targets are counted from where the cards stand now, so a move begun in mid-slide would leave
  // the strip off its stops; the locked arrows prevent that.
  for (auto& c : m->cards)
    if (GameObject* g = c.Get()) DOAnchorPos(g, {g->anchoredPosition().x + step, y}, CurrentReadTuning().moveTime);
  const int next = m->current + (right ? 1 : -1);
  if (GameObject* g = m->cards[m->current].Get()) DOScale(g, CurrentReadTuning().sideScale, CurrentReadTuning().moveTime);
  if (GameObject* g = m->cards[next].Get()) DOScale(g, 1.f, CurrentReadTuning().moveTime);
  // Must follow the scaling above, which still reads the old index to find the outgoing card.
  m->current = next;
  StartCoroutine("DelayShowToggle", DelayShowToggle());
}

// With the default times the arrows come back after 2 s: 1 s for the slide, then 1 s before the
// English name.
Routine CardControl::DelayShowToggle() {
  co_await WaitForSeconds(CurrentReadTuning().moveTime);
  ReadGameManager* m = ReadGameManager::instance();
  if (!m) co_return;
  m->InitToggleImg();
  if (GameObject* t = m->toggleImgBtn.Get()) t->SetActive(true);
  if (m->isShowZhAudio)
    if (CardDisplay* d = m->CurrentDisplay()) PlayClip(d->cnAudio);
  m->ChangeMessageName();
  co_await WaitForSeconds(CurrentReadTuning().enDelay);
  m = ReadGameManager::instance();
  if (!m) co_return;
  if (m->isShowEnAudio)
    if (CardDisplay* d = m->CurrentDisplay()) PlayClip(d->enAudio);
  m->SetClickAreas(true);
}

// The wait runs alongside the slide, so by default the masks appear at 0.3 s, while the cards
// still move; a hideTime of 5 removes them at about 5.3 s.
Routine CardControl::HideCard(bool left, bool right) {
  co_await WaitForSeconds(CurrentReadTuning().maskDelay);
  ReadGameManager* m = ReadGameManager::instance();
  if (!m) co_return;
  if (GameObject* g = m->LiftMask.Get()) g->SetActive(left);
  if (GameObject* g = m->RightMask.Get()) g->SetActive(right);
  StartCoroutine("DelayShowSideCard", DelayShowSideCard());
}

Routine CardControl::DelayShowSideCard() {
  ReadGameManager* m = ReadGameManager::instance();
  // With no hide time the masks go again in the same frame, so they never flash on screen.
  if (m && m->hideTime > 0) co_await WaitForSeconds((float)m->hideTime);
  m = ReadGameManager::instance();
  if (!m) co_return;
  if (GameObject* g = m->LiftMask.Get()) g->SetActive(false);
  if (GameObject* g = m->RightMask.Get()) g->SetActive(false);
}

void CardControl::PlayZhAudio() {
  ReadGameManager* m = ReadGameManager::instance();
  if (!m || !m->isShowZhAudio) return;
  CardDisplay* d = m->CurrentDisplay();
  if (!d) return;
  PlayClip(d->cnAudio);
  Button* b = ButtonOf(d->gameObject());
  if (!b) return;
  // The button rests until DelayClick turns it on again, so quick taps do not restart the clip.
  b->interactable = false;
  StartCoroutine("DelayClick", DelayClick(Ref<Button>(b)));
}

void CardControl::PlayEnTextAudio() {
  ReadGameManager* m = ReadGameManager::instance();
  if (!m || !m->isShowEnAudio) return;
  CardDisplay* d = m->CurrentDisplay();
  if (!d) return;
  PlayClip(d->enAudio);
  // Here the card's "En" child rests, not the card itself, so the Chinese name can still be
  // tapped.
  Button* b = ButtonOf(d->gameObject()->Find("En"));
  if (!b) return;
  b->interactable = false;
  StartCoroutine("DelayEnClick", DelayEnClick(Ref<Button>(b)));
}

void CardControl::PlayEnAudio() {
  ReadGameManager* m = ReadGameManager::instance();
  if (!m || !m->isShowEnAudio) return;
  if (CardDisplay* d = m->CurrentDisplay()) PlayClip(d->enAudio);
}

Routine CardControl::DelayClick(Ref<Button> button) {
  co_await WaitForSeconds(CurrentReadTuning().clickGuard);
  if (Button* b = button.Get()) b->interactable = true;
}

Routine CardControl::DelayEnClick(Ref<Button> button) {
  co_await WaitForSeconds(CurrentReadTuning().clickGuard);
  if (Button* b = button.Get()) b->interactable = true;
}

}  // namespace sprout
