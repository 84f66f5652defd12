// Behaviour of the intro and the home page.
#include "Shell.h"

namespace sprout {

void LoginMovie::Start() {
  // Update ignores the video until this fires, so a player that needs a moment to start is not
  // mistaken for one that has finished.
  Invoke("IsPlaying", 3.f, [this] { IsPlaying(); });
}

void LoginMovie::Update() {
  VideoPlayer* v = loginVideo.Get();
  // A missing player counts as stopped too, so the home page is still reached when there is no
  // video to show.
  if (isplaying && !(v && v->isPlaying())) Invoke("GoToHome", 1.f, [this] { GoToHome(); });
}

void LoginMovie::IsPlaying() { isplaying = true; }

void LoginMovie::GoToHome() {
  Debug::Log("跳转页面");
  SceneManager::LoadScene("HomePage");
}

void LoginMovie::GoToPairGame() { Debug::Log("dayin"); }

void BtnType::ShowTypeMenu() {
  if (GameObject* m = typeMenu.Get()) {
    m->SetActive(true);
    // The home page adds more to the canvas after the menu, such as the instructions and their
    // button; moving the menu last puts it above them.
    m->SetAsLastSibling();
  }
}
void BtnType::HideTypeMenu() {
  if (GameObject* m = typeMenu.Get()) m->SetActive(false);
}
void BtnType::OnClickTypeButton() { ShowTypeMenu(); }

void BtnType::OnClickTypeItemButtom(GameObject* gameObject) {
  // Closing comes first, so the menu goes away even when the pressed item carries no type.
  HideTypeMenu();
  auto* item = gameObject ? gameObject->GetComponent<GameContentTypeElement>() : nullptr;
  if (!item) {
    Debug::Log("筛选项没有类型");
    return;
  }
  GameType selected = item->gameType;
  if (GameObject* group = gameGroup.Get()) {
    for (int i = 0; i < group->childCount(); ++i) {
      GameObject* tile = group->GetChild(i);
      if (selected == GameType::All) {
        tile->SetActive(true);
        continue;
      }
      // A tile that trains several abilities carries one tag each.
      bool match = false;
      for (auto* tag : tile->GetComponents<GameContentTypeElement>()) match = match || tag->gameType == selected;
      tile->SetActive(match);
    }
  }
  // The enum value doubles as the index into types, so the labels must keep the enum's order. A
  // missing label leaves the old text standing, though the tiles are already filtered.
  int index = (int)selected;
  if (Text* t = typeText.Get()) {
    if (index >= 0 && index < (int)types.size())
      t->text = types[index];
    else
      Debug::Log("筛选名称缺少第 " + std::to_string(index) + " 项");
  }
}

void TypeChooseScroll::Start() {
  scrollRect = GetComponent<ScrollRect>();
  if (ScrollRect* s = scrollRect.Get()) {
    s->onDragBegin.AddListener([this] { OnBeginDrag(); });
    s->onDragEnd.AddListener([this] { OnEndDrag(); });
  }
}

void TypeChooseScroll::OnBeginDrag() {}

void TypeChooseScroll::OnEndDrag() {
  ScrollRect* s = scrollRect.Get();
  if (!s) return;
  // 1.5 lies past the right end; the view's own bounds bring the strip back to it.
  s->SetHorizontalNormalizedPosition(s->horizontalNormalizedPosition() < 0.5f ? 0.f : 1.5f);
  // Drops the speed left over from the drag, which could otherwise carry the strip away from the
  // end just chosen.
  s->StopMovement();
}

void TypeChooseScroll::BtnScrollLeft() {
  if (ScrollRect* s = scrollRect.Get()) s->SetHorizontalNormalizedPosition(0);
}
void TypeChooseScroll::BtnScrollRight() {
  if (ScrollRect* s = scrollRect.Get()) s->SetHorizontalNormalizedPosition(1.5f);
}

// Polls the row every frame, so the filter only has to switch tiles on or off and never calls this
// class.
void TileStripFit::Update() {
  auto* row = GetComponent<HorizontalLayoutGroup>();
  GameObject* view = viewport.Get();
  if (!row || !view) return;
  float tiles = 0;
  int n = 0;
  // Hidden tiles take no room, and spacing is added from the second visible tile on: three tiles
  // of 290 with spacing 30 give 930.
  for (auto& k : gameObject()->children())
    if (k->activeSelf() && k->isRect()) tiles += k->rect().width + (n++ ? row->spacing : 0);
  if (GameObject* hint = emptyHint.Get())
    if (hint->activeSelf() != (n == 0)) hint->SetActive(n == 0);
  float spare = view->rect().width - tiles;
  // In a view of 1640, three tiles (930) leave 710 spare, so the padding is 355 and the arrows go.
  // Nine tiles (2850) leave -1210, so the padding stays at the minimum and the arrows show.
  float pad = std::max(minPadding, spare / 2);
  for (auto& a : arrows)
    if (GameObject* g = a.Get()) g->SetActive(spare < 2 * minPadding);
  // Acting only on a change keeps a strip that the child has scrolled from being pulled back to
  // the left end every frame.
  if (pad != row->paddingLeft) {
    row->paddingLeft = row->paddingRight = pad;
    row->Layout();
    if (auto* s = view->GetComponent<ScrollRect>()) s->SetHorizontalNormalizedPosition(0);
  }
}

void InstructionUI::ShowInstructionUI() {
  if (GameObject* p = instructionUI.Get()) {
    p->SetActive(true);
    p->SetAsLastSibling();
  }
}
void InstructionUI::HideInstructionUI() {
  if (GameObject* p = instructionUI.Get()) p->SetActive(false);
}

}  // namespace sprout
