// Message bar, completion panel, time formatting and the shared frame steps.
#include "common/Feedback.h"
#include "common/Frame.h"

#include <cmath>

#include "common/HomeManager.h"
#include "common/Learning.h"
#include "common/Widgets.h"

namespace sprout {

// Fractions are cut, not rounded: 3725.9 seconds gives 1 hour, 2 minutes and 5 seconds.
GetTime::GetTime(float time) {
  hour = (int)(time / 3600.f);
  minute = (int)(std::fmod(time, 3600.f) / 60.f);
  second = (int)std::fmod(time, 60.f);
}

static std::string Two(int v) { return (v <= 9 ? "0" : "") + std::to_string(v); }

std::string GetTime::timeFormat() const { return Two(hour) + " : " + Two(minute) + " : " + Two(second); }

// Zero hours and minutes are left out but seconds always show: 3605 seconds reads "1 时 5 秒".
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
// A missing bar, child or Text is passed over, so a scene may build its bar without some of these
// parts.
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
  // Only hides the unit; a later call with isShowUnit true does not bring it back.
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

void ShowStars(const CompletePanelParts& parts, int count) {
  // The count indexes the three star images below, so anything outside 1 to 3 shows nothing.
  if (count < 1 || count > 3) return;
  auto light = [](Image* img) {
    GameObject* s = img->gameObject();
    s->SetActive(true);
    return DOFade(img, 1, 0.5f);
  };
  if (count == 1) {
    Image* img = parts.stars[0];
    if (!img) return;
    Debug::Log("1");
    light(img);
    DOScale(img->gameObject(), Vector3{1, 1, 0}, 0.5f);
    DOLocalRotate(img->gameObject(), Vector3{0, 360, 0}, 0.5f, RotateMode::Fast);
    return;
  }
  // Append starts a star after the one before it and Join runs its scale and turn alongside the
  // fade. Three stars therefore light at 0, 0.5 and 1.0 seconds and finish at 1.5.
  Sequence seq;
  for (int n = 1; n <= count; ++n) {
    Image* img = parts.stars[n - 1];
    if (!img) continue;
    Debug::Log(std::to_string(n));
    seq.Append(light(img));
    seq.Join(DOScale(img->gameObject(), Vector3{1, 1, 0}, 0.5f));
    seq.Join(DOLocalRotate(img->gameObject(), Vector3{0, 360, 0}, 0.5f, RotateMode::Fast));
  }
}

// Puts the stars back to clear and double size, the state from which ShowStars fades them in and
// shrinks them to normal.
void ResetCompletePanel(const CompletePanelParts& parts) {
  // A move of 0 hides the level box and cancels its spoken line if that is still waiting.
  ShowLevelMove(parts.panel, 0, 0);
  for (Image* img : parts.stars) {
    if (!img) continue;
    DOFade(img, 0, 0.1f);
    DOScale(img->gameObject(), Vector3{2, 2, 0}, 0.1f);
  }
}

void CompleteUI::ShowCompleteUI() {
  if (GameObject* p = completeUI.Get()) {
    p->SetActive(true);
    // Moves the panel in front of its siblings, which would otherwise draw over it.
    p->SetAsLastSibling();
  }
}
void CompleteUI::HideCompleteUI() {
  if (GameObject* p = completeUI.Get()) p->SetActive(false);
}
void CompleteUI::ResetCompleteUI() { ResetCompletePanel(CompletePanelPartsOf(completeUI.Get())); }

void CompleteUI::SetStarCount(int _num) { ShowStars(CompletePanelPartsOf(completeUI.Get()), _num); }

void CompleteUI::SetCompletTime(float _time) {
  if (Text* t = CompletePanelPartsOf(completeUI.Get()).time) t->text = GetTime(_time).timeFormat();
}
void CompleteUI::SetWrongTime(const std::string& _wrong) {
  if (Text* t = CompletePanelPartsOf(completeUI.Get()).wrong) t->text = _wrong;
}

// ---------------------------------------------------------------- frame steps

StarTests TestStars(float gameTime, int wrong, const StarLimits& limits) {
  StarTests t;
  t.time = gameTime < limits.time;
  t.second = limits.tighterTime ? gameTime < *limits.tighterTime : (float)wrong < limits.wrong;
  return t;
}

// The stars to show, which gentle mode fixes at three whatever the play was. FrameClose takes the
// earned stars from TestStars instead.
int FrameStars(float gameTime, int wrong, const StarLimits& limits) {
  if (ParentSettings::GentleMode()) return 3;
  return TestStars(gameTime, wrong, limits).stars();
}

void ApplyGentleComplete(GameObject* panel) {
  if (!panel || !ParentSettings::GentleMode()) return;
  CompletePanelParts parts = CompletePanelPartsOf(panel);
  GameObject* wrong = parts.wrongBox;
  if (!wrong || !wrong->activeSelf()) return;  // a game without a wrong count laid it out already
  wrong->SetActive(false);
  // With the wrong count gone the time moves to the middle and keeps its height.
  if (GameObject* time = parts.timeBox) time->SetAnchoredPosition({0, time->anchoredPosition().y});
}

void ApplyGentleBar(GameObject* bar, bool wrongIsCount) {
  // A scene builds its bar anew on every load, so outside gentle mode the bar stays as built.
  if (!bar || !ParentSettings::GentleMode()) return;
  const char* clock[] = {"TimeTitle", "Time"};
  const char* wrongs[] = {"WrongTitle", "Wrong", "WrongUnit"};
  for (const char* name : clock)
    if (GameObject* g = bar->Find(name)) g->SetActive(false);
  // With wrongIsCount false, only the clock is hidden and the second entry stays on the bar.
  if (!wrongIsCount) return;
  for (const char* name : wrongs)
    if (GameObject* g = bar->Find(name)) g->SetActive(false);
}

void PlayHurryUp() {
  if (ParentSettings::GentleMode()) return;
  if (CommonAudio* a = CommonAudio::instance()) PlayRandomClip(a->audioQuicks);
}

namespace {
struct HookList {
  // Ids start at 1 and are not reused, so a holder can keep 0 for "no hook", as the learning cache
  // does.
  int next = 1;
  std::vector<std::pair<int, FrameResultHook>> hooks;
};
// Built on first use, so a hook can be added however early the caller runs.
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
  // Because the copy is walked, a hook removed during the round is still called in it, and one
  // added waits for the next result.
  for (auto& [id, hook] : hooks)
    if (hook) hook(result);
}

// Does nothing for a game that is not running, so a second pause is harmless and time is not
// stopped before the start. Returns whether it paused.
bool PauseClock(bool& isGameStart) {
  if (!isGameStart) return false;
  isGameStart = false;
  Time::SetTimeScale(0);
  return true;
}

bool ContinueClock(bool& isGameStart) {
  // Goes by the time scale, not the flag: a game that ended with time still running is not set
  // going again by a stray continue.
  if (Time::timeScale() != 0) return false;
  isGameStart = true;
  Time::SetTimeScale(1);
  return true;
}

// Lifts a full stop only; any other time scale stays as it is.
void EndPause() {
  if (Time::timeScale() == 0) Time::SetTimeScale(1);
}

// Resets the round but not s.level, which the caller must set beforehand because the bar shows it.
void FrameStart(GameFrameState& s, MessageUI* msg, FrameOpen open) {
  s.wrong = 0;
  s.starCount = 1;
  s.gameTime = 0;
  s.isGameStart = open.runNow;
  // The time scale is global, so a pause left over from before would keep deltaTime at 0 and the
  // new round's clock would stand still.
  EndPause();
  if (msg) {
    msg->isShowMessageUI(true);
    msg->SetMessageUI("难度: ", std::to_string(s.level), "错误次数: ", open.showWrong ? std::to_string(s.wrong) : "",
                      true, "时间: ", s.gameTime);
    ApplyGentleBar(msg->messageUI.Get());
  }
  if (open.say) SayInstruction();
  // Otherwise the first answer's time would be measured from the last answer of the round before.
  RestartAnswerClock();
}

// Adds one frame's time, so it must run once a frame; while paused or ended neither the time nor
// the bar changes.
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

// Ends a round: stops the clock, fills the panel, then reports the result. Either UI pointer may
// be null. Fields of result not set below go to the hooks as the caller gave them.
void FrameClose(GameFrameState& s, MessageUI* msg, CompleteUI* complete, const StarLimits& limits,
                GameResult result) {
  Debug::Log("结束游戏");
  // Comes first so that FrameTick adds nothing more, and the time judged, shown and reported is
  // the same.
  s.isGameStart = false;
  if (complete) complete->ShowCompleteUI();
  const bool gentle = ParentSettings::GentleMode();
  // Kept apart from starCount: a slow round in gentle mode shows three stars but reports what the
  // tests gave.
  const int earned = TestStars(s.gameTime, s.wrong, limits).stars();
  s.starCount = FrameStars(s.gameTime, s.wrong, limits);
  if (complete) {
    complete->SetCompletTime(s.gameTime);
    if (limits.countsWrong()) complete->SetWrongTime(std::to_string(s.wrong));
    ApplyGentleComplete(complete->completeUI.Get());
    complete->SetStarCount(s.starCount);
  }
  Debug::Log("星星数量: " + std::to_string(s.starCount));
  if (CommonAudio* a = CommonAudio::instance()) PlayRandomClip(a->audioCompletes);
  if (msg) msg->isShowMessageUI(false);

  result.game = SceneManager::ActiveSceneName();
  result.level = s.level;
  result.stars = earned;  // what level hints and level changes read, gentle or not
  result.gentle = gentle;
  result.seconds = s.gameTime;
  // Zero for a game whose stars do not depend on mistakes, even if s.wrong was counted.
  result.wrong = limits.countsWrong() ? s.wrong : 0;
  // Reported before the level step: the learning hook, once added, puts this game among the recent
  // outcomes that AfterFinishedGame reads to choose the next level.
  ReportGameResult(result);
  // The level moves by itself: said aloud and shown with a picture on the panel.
  AfterFinishedGame(result, complete ? complete->completeUI.Get() : nullptr);
}

// Joins the switches in the order given: a on and b off gives "a=1;b=0", and an empty list gives
// an empty string.
std::string SwitchText(const std::vector<std::pair<std::string, bool>>& switches) {
  std::string text;
  for (const auto& [name, on] : switches) {
    if (!text.empty()) text += ";";
    text += name + (on ? "=1" : "=0");
  }
  return text;
}

}  // namespace sprout
