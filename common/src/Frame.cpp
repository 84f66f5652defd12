// Message bar, completion panel, time formatting and the shared frame steps.
#include "common/Frame.h"

#include <cmath>

#include "common/HomeManager.h"
#include "common/Widgets.h"

namespace sprout {

GetTime::GetTime(float time) {
  hour = (int)(time / 3600.f);
  minute = (int)(std::fmod(time, 3600.f) / 60.f);
  second = (int)std::fmod(time, 60.f);
}

static std::string Two(int v) { return (v <= 9 ? "0" : "") + std::to_string(v); }

std::string GetTime::timeFormat() const { return Two(hour) + " : " + Two(minute) + " : " + Two(second); }

std::string GetTime::timeText() const {
  std::string s;
  if (hour > 0) s += std::to_string(hour) + " 时";
  if (minute > 0) s += " " + std::to_string(minute) + " 分";
  s += " " + std::to_string(second) + " 秒";
  return s;
}

// ---------------------------------------------------------------- message bar

static Text* ChildText(GameObject* root, std::string_view path) {
  GameObject* g = root ? root->Find(path) : nullptr;
  return g ? g->GetComponent<Text>() : nullptr;
}
static void SetChildText(GameObject* root, std::string_view path, const std::string& s) {
  if (Text* t = ChildText(root, path)) t->text = s;
}

void MessageUI::SetMessageUI(const std::string& _title1, const std::string& _content1, const std::string& _title2,
                             const std::string& _content2, bool isShowUnit, const std::string& _title3,
                             float _content3) {
  GameObject* bar = messageUI.Get();
  SetChildText(bar, "LevelTitle", _title1);
  SetChildText(bar, "Level", _content1);
  SetChildText(bar, "WrongTitle", _title2);
  SetChildText(bar, "Wrong", _content2);
  if (!isShowUnit && bar)
    if (GameObject* unit = bar->Find("WrongUnit")) unit->SetActive(false);
  SetChildText(bar, "TimeTitle", _title3);
  SetChildText(bar, "Time", GetTime(_content3).timeFormat());
}
void MessageUI::SetMessageOneContent(const std::string& _content) { SetChildText(messageUI.Get(), "Level", _content); }
void MessageUI::SetMessageTwoContent(const std::string& _content) { SetChildText(messageUI.Get(), "Wrong", _content); }
void MessageUI::SetMessageThreeContent(float _content) {
  SetChildText(messageUI.Get(), "Time", GetTime(_content).timeFormat());
}
void MessageUI::isShowMessageUI(bool _isShow) {
  if (GameObject* bar = messageUI.Get()) bar->SetActive(_isShow);
}

// ---------------------------------------------------------------- completion panel

static GameObject* Star(GameObject* panel, int n) {
  return panel ? panel->Find("Content/Star/Star_" + std::to_string(n) + "_Active") : nullptr;
}

void CompleteUI::ShowCompleteUI() {
  if (GameObject* p = completeUI.Get()) {
    p->SetActive(true);
    p->SetAsLastSibling();
  }
}
void CompleteUI::HideCompleteUI() {
  if (GameObject* p = completeUI.Get()) p->SetActive(false);
}
void CompleteUI::ResetCompleteUI() {
  for (int n = 1; n <= 3; ++n) {
    GameObject* s = Star(completeUI.Get(), n);
    if (!s) continue;
    if (Image* img = s->GetComponent<Image>()) DOFade(img, 0, 0.1f);
    DOScale(s, Vector3{2, 2, 0}, 0.1f);
  }
}

void CompleteUI::SetStarCount(int _num) {
  if (_num < 1 || _num > 3) return;
  GameObject* panel = completeUI.Get();
  auto fade = [](GameObject* s) {
    Image* img = s->GetComponent<Image>();
    return img ? DOFade(img, 1, 0.5f) : DOScale(s, Vector3{1, 1, 0}, 0.5f);
  };
  if (_num == 1) {
    GameObject* s = Star(panel, 1);
    if (!s) return;
    s->SetActive(true);
    Debug::Log("1");
    fade(s);
    DOScale(s, Vector3{1, 1, 0}, 0.5f);
    DOLocalRotate(s, Vector3{0, 360, 0}, 0.5f, RotateMode::Fast);
    return;
  }
  Sequence seq;
  for (int n = 1; n <= _num; ++n) {
    GameObject* s = Star(panel, n);
    if (!s) continue;
    s->SetActive(true);
    Debug::Log(std::to_string(n));
    seq.Append(fade(s));
    seq.Join(DOScale(s, Vector3{1, 1, 0}, 0.5f));
    seq.Join(DOLocalRotate(s, Vector3{0, 360, 0}, 0.5f, RotateMode::Fast));
  }
}

void CompleteUI::SetCompletTime(float _time) {
  SetChildText(completeUI.Get(), "Content/TimeBox/TimeText", GetTime(_time).timeFormat());
}
void CompleteUI::SetWrongTime(const std::string& _wrong) {
  SetChildText(completeUI.Get(), "Content/WrongTimes/Times", _wrong);
}

// ---------------------------------------------------------------- frame steps

StarTests TestStars(float gameTime, int wrong, const StarLimits& limits) {
  StarTests t;
  t.time = gameTime < limits.time;
  t.second = limits.tighterTime ? gameTime < *limits.tighterTime : (float)wrong < limits.wrong;
  return t;
}

namespace {
struct HookList {
  int next = 1;
  std::vector<std::pair<int, FrameResultHook>> hooks;
};
HookList& Hooks() {
  static HookList list;
  return list;
}
}  // namespace

int AddFrameResultHook(FrameResultHook hook) {
  HookList& l = Hooks();
  int id = l.next++;
  l.hooks.emplace_back(id, std::move(hook));
  return id;
}

void RemoveFrameResultHook(int id) {
  auto& hooks = Hooks().hooks;
  std::erase_if(hooks, [id](const auto& h) { return h.first == id; });
}

void ReportGameResult(const GameResult& result) {
  // A copy, so a hook may add or remove hooks.
  auto hooks = Hooks().hooks;
  for (auto& [id, hook] : hooks)
    if (hook) hook(result);
}

bool PauseClock(bool& isGameStart) {
  if (!isGameStart) return false;
  isGameStart = false;
  Time::SetTimeScale(0);
  return true;
}

bool ContinueClock(bool& isGameStart) {
  if (Time::timeScale() != 0) return false;
  isGameStart = true;
  Time::SetTimeScale(1);
  return true;
}

void FrameStart(GameFrameState& s, MessageUI* msg, FrameOpen open) {
  s.wrong = 0;
  s.starCount = 1;
  s.gameTime = 0;
  s.isGameStart = open.runNow;
  if (Time::timeScale() == 0) {
    Time::SetTimeScale(1);
    s.isGameStart = open.runNow;
  }
  if (msg) {
    msg->isShowMessageUI(true);
    msg->SetMessageUI("难度: ", std::to_string(s.level), "错误次数: ", open.showWrong ? std::to_string(s.wrong) : "",
                      true, "时间: ", s.gameTime);
  }
}

void FrameTick(GameFrameState& s, MessageUI* msg) {
  if (!s.isGameStart) return;
  s.gameTime += Time::deltaTime();
  if (msg) msg->SetMessageThreeContent(s.gameTime);
}

void FramePause(GameFrameState& s) { PauseClock(s.isGameStart); }

void FrameContinue(GameFrameState& s) { ContinueClock(s.isGameStart); }

void FrameSetWrong(const GameFrameState& s, MessageUI* msg) {
  if (msg) msg->SetMessageTwoContent(std::to_string(s.wrong));
}

void FrameClose(GameFrameState& s, MessageUI* msg, CompleteUI* complete, const StarLimits& limits,
                std::vector<std::pair<std::string, std::string>> settings) {
  Debug::Log("结束游戏");
  s.isGameStart = false;
  if (complete) complete->ShowCompleteUI();
  s.starCount = TestStars(s.gameTime, s.wrong, limits).stars();
  if (complete) {
    complete->SetCompletTime(s.gameTime);
    if (limits.countsWrong()) complete->SetWrongTime(std::to_string(s.wrong));
    complete->SetStarCount(s.starCount);
  }
  Debug::Log("星星数量: " + std::to_string(s.starCount));
  if (CommonAudio* a = CommonAudio::instance()) PlayRandomClip(a->audioCompletes);
  if (msg) msg->isShowMessageUI(false);

  GameResult r;
  r.scene = SceneManager::ActiveSceneName();
  r.settings = std::move(settings);
  r.stars = s.starCount;
  r.seconds = s.gameTime;
  if (limits.countsWrong()) r.wrong = s.wrong;
  ReportGameResult(r);
}

// ---------------------------------------------------------------- layouts

namespace {
struct BarLayout {
  static constexpr Vector2 size{1180, 104};
  static constexpr float top = 18;  // gap above the bar
  static constexpr int fontSize = 40;
};
}  // namespace

GameObject* BuildMessageBar(GameObject* canvas, const std::string& name) {
  GameObject* bar = MakePanel(canvas, name, {0, 0}, BarLayout::size, palette::paper);
  bar->SetAnchors({0.5f, 1}, {0.5f, 1});
  bar->SetPivot({0.5f, 1});
  bar->SetAnchoredPosition({0, -BarLayout::top});
  if (Image* img = bar->GetComponent<Image>()) img->raycastTarget = false;
  const int fs = BarLayout::fontSize;
  // Left to right: level, wrong count with its unit, time; x is the centre of each text.
  struct Piece {
    const char* name;
    const char* text;
    float x, w;
    Color color;
    TextAnchor align;
  };
  const Piece pieces[] = {
      {"LevelTitle", "难度: ", -470, 160, palette::ink, TextAnchor::MiddleRight},
      {"Level", "1", -360, 60, palette::orange, TextAnchor::MiddleLeft},
      {"WrongTitle", "错误次数: ", -170, 220, palette::ink, TextAnchor::MiddleRight},
      {"Wrong", "0", -20, 80, palette::red, TextAnchor::MiddleCenter},
      {"WrongUnit", "次", 45, 50, palette::ink, TextAnchor::MiddleLeft},
      {"TimeTitle", "时间: ", 190, 140, palette::ink, TextAnchor::MiddleRight},
      {"Time", "00 : 00 : 00", 390, 260, palette::blue, TextAnchor::MiddleLeft},
  };
  for (const Piece& p : pieces) {
    GameObject* t = MakeLabel(bar, p.name, p.text, {p.x, 0}, {p.w, BarLayout::size.y}, fs, p.color, p.align);
    t->GetComponent<Text>()->bold = true;
  }
  bar->SetActive(false);  // shown by the game's start
  return bar;
}

GameObject* BuildCompletePanel(GameObject* canvas, std::function<void()> onReplay, const std::string& name) {
  GameObject* panel = GameObject::CreateUI(name, canvas);
  panel->Stretch();
  panel->AddComponent<Image>(Sprite{}, palette::shade);  // dims and blocks the game behind

  GameObject* content = MakePanel(panel, "Content", {0, 0}, {860, 660}, palette::paper);
  GameObject* title = MakeLabel(content, "Title", "太棒了!", {0, 245}, {700, 100}, 64, palette::orange);
  title->GetComponent<Text>()->bold = true;

  GameObject* stars = GameObject::CreateUI("Star", content, {0, 110}, {600, 170});
  const float starX[3] = {-190, 0, 190};
  const float starY[3] = {-10, 15, -10};
  const float starSize[3] = {150, 180, 150};
  for (int i = 0; i < 3; ++i) {
    GameObject* slot = GameObject::CreateUI("Star_" + std::to_string(i + 1), stars, {starX[i], starY[i]},
                                            {starSize[i], starSize[i]});
    auto* img = slot->AddComponent<Image>(Sprite::Load("ui/star_empty"));
    img->preserveAspect = true;
    img->raycastTarget = false;
  }
  for (int i = 0; i < 3; ++i) {
    GameObject* s = GameObject::CreateUI("Star_" + std::to_string(i + 1) + "_Active", stars, {starX[i], starY[i]},
                                         {starSize[i], starSize[i]});
    auto* img = s->AddComponent<Image>(Sprite::Load("ui/star"), Color(1, 1, 1, 0));
    img->preserveAspect = true;
    img->raycastTarget = false;
    s->SetLocalScale({2, 2, 0});
    s->SetActive(false);
  }

  GameObject* timeBox = MakePanel(content, "TimeBox", {-190, -65}, {360, 120}, Color::Hex(0xE8F4FD));
  MakeLabel(timeBox, "TimeTitle", "用时", {0, 30}, {320, 50}, 30, palette::ink);
  MakeLabel(timeBox, "TimeText", "00 : 00 : 00", {0, -18}, {340, 60}, 40, palette::blue)
      ->GetComponent<Text>()->bold = true;
  GameObject* wrongBox = MakePanel(content, "WrongTimes", {190, -65}, {360, 120}, Color::Hex(0xFDECEE));
  MakeLabel(wrongBox, "WrongTitle", "错误次数", {0, 30}, {320, 50}, 30, palette::ink);
  MakeLabel(wrongBox, "Times", "0", {0, -18}, {340, 60}, 44, palette::red)->GetComponent<Text>()->bold = true;

  Button* replay = MakeIconButton(content, "ReplayButton", "ui/icon_replay", {-110, -225}, 130, palette::green);
  if (onReplay) replay->onClick.AddListener(std::move(onReplay));
  Button* home = MakeIconButton(content, "HomeButton", "ui/icon_home", {110, -225}, 130, palette::orange);
  auto* hm = home->gameObject()->AddComponent<HomeManager>();
  home->onClick.AddPersistentNoArgs(hm, &HomeManager::GoToHome);

  panel->SetActive(false);
  return panel;
}

}  // namespace sprout
