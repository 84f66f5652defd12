// The today button and the day's small reward.
#include "Today.h"

namespace sprout {

namespace {
struct Layout {
  static constexpr Vector2 size{560, 150};
  static constexpr Vector2 picturePos{-195, 0}, pictureSize{128, 128};
  static constexpr Vector2 textPos{-10, 0}, textSize{200, 120};
  static constexpr float dotsX = 120, dotStep = 40, dotSize = 30;
  static constexpr Color dotEmpty{1, 1, 1, 0.45f};
  // The reward: a trophy that pops up over the page.
  static constexpr Vector2 trophySize{420, 420};
  static constexpr float trophyPop = 0.6f;
  static constexpr Vector2 closePos{0, -300};
  static constexpr float closeButton = 130;
};

void PlayLine(const char* name) {
  AudioClip clip = AudioClip::Load(std::string("audio/say/") + name + "_cn");
  if (clip.empty()) return;
  Camera* cam = Camera::main();
  AudioSource::PlayClipAtPoint(clip, cam ? cam->position : Vector3{});
}
}  // namespace

void TodayButton::Start() {
  // The day's path needs the child's model, built from every answer on the tablet (a year's file
  // takes a tenth of a second): the page's first frame goes up first, the dots follow.
  for (auto& d : dots)
    if (Image* img = d.Get()) img->gameObject()->SetActive(false);
}

void TodayButton::Update() {
  if (shown_ || framesSeen_++ < framesBeforePath) return;
  // Where there are threads a worker works it out and the frames go on meanwhile; without, this
  // frame does.
  if (!TodayReady() && PrepareTodayLater()) return;
  shown_ = true;
  ShowPath();
}

void TodayButton::ShowPath() {
  Show();
  TodayPath& p = Today();
  if (!p.steps.empty() && p.done >= (int)p.steps.size() && !p.rewarded) {
    p.rewarded = true;
    if (GameObject* r = reward.Get()) {
      r->SetActive(true);
      r->SetAsLastSibling();
      if (GameObject* trophy = r->Find("Trophy")) {
        trophy->SetLocalScale({0.2f, 0.2f, 1});
        DOScale(trophy, Vector3{1, 1, 1}, Layout::trophyPop);
      }
    }
    PlayCheer();
    PlayLine("today_done");
    Debug::Log("今天的游戏都完成了");
  }
}

void TodayButton::Show() {
  TodayPath& p = Today();
  bool done = !p.steps.empty() && p.done >= (int)p.steps.size();
  if (Image* img = picture.Get()) img->sprite = Sprite::Load(done ? "tiles/today_done" : "tiles/today");
  for (size_t i = 0; i < dots.size(); ++i) {
    Image* d = dots[i].Get();
    if (!d) continue;
    d->gameObject()->SetActive(i < p.steps.size());
    d->color = (int)i < p.done ? palette::yellow : Layout::dotEmpty;
  }
}

void TodayButton::OnTap() {
  if (StartTodayStep()) {
    PlayLine("today");
    return;
  }
  // The day is done: the trophy again, and the tiles are there for more.
  PlayLine("today_done");
  if (GameObject* r = reward.Get()) {
    r->SetActive(true);
    r->SetAsLastSibling();
  }
}

void TodayButton::CloseReward() {
  if (GameObject* r = reward.Get()) r->SetActive(false);
}

TodayButton* BuildTodayButton(GameObject* canvas, Vector2 pos) {
  Button* b = MakeButton(canvas, "TodayButton", "今天", pos, Layout::size, palette::orange);
  GameObject* go = b->gameObject();
  auto* today = go->AddComponent<TodayButton>();
  if (GameObject* t = go->Find("Text")) {
    t->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    t->SetAnchoredPosition(Layout::textPos);
    t->SetSizeDelta(Layout::textSize);
  }
  GameObject* pic = GameObject::CreateUI("Picture", go, Layout::picturePos, Layout::pictureSize);
  auto* img = pic->AddComponent<Image>(Sprite::Load("tiles/today"));
  img->raycastTarget = false;
  today->picture = img;
  for (int i = 0; i < 5; ++i) {
    GameObject* dot = GameObject::CreateUI("Step_" + std::to_string(i + 1), go,
                                           {Layout::dotsX + Layout::dotStep * (float)i, 0},
                                           {Layout::dotSize, Layout::dotSize});
    auto* d = dot->AddComponent<Image>(Sprite::Load("ui/circle"), Layout::dotEmpty);
    d->raycastTarget = false;
    today->dots.push_back(d);
  }
  b->onClick.AddPersistentNoArgs(today, &TodayButton::OnTap);

  GameObject* reward = MakeBackdrop(canvas, "TodayReward");
  GameObject* trophy = GameObject::CreateUI("Trophy", reward, {0, 0}, Layout::trophySize);
  trophy->AddComponent<Image>(Sprite::Load("tiles/today_done"))->raycastTarget = false;
  Button* close = MakeIconButton(reward, "CloseButton", "ui/icon_close", Layout::closePos, Layout::closeButton,
                                 palette::green);
  close->onClick.AddPersistentNoArgs(today, &TodayButton::CloseReward);
  reward->SetActive(false);
  today->reward = reward;
  return today;
}

}  // namespace sprout
