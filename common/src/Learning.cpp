// The learning model's door to the games: answers in, levels, cards and the day's path out.
#include "common/Learning.h"

#include "store/SafeText.h"
#include <algorithm>
#include <atomic>
#include <charconv>
#include <ctime>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "common/Banks.h"
#include "common/Frame.h"
#include "common/GameRecord.h"
#include "common/HomeManager.h"

namespace sprout {

namespace {

// How much of a child's recent play the level rule looks at, per game.
constexpr size_t kRecentAnswers = 24;
constexpr size_t kRecentGames = 8;
// The completion clip plays first.
constexpr float kSayAfterClip = 1.5f;
// A path's game starts by itself a moment after its scene shows.
constexpr float kTodayStartDelay = 0.3f;

struct Cache {
  bool built = false;
  int64_t child = 0;
  std::string path;
  learn::Model model;
  std::unordered_map<std::string, std::vector<learn::Answer>> answers;  // this child's, per game, oldest first
  std::unordered_map<std::string, std::vector<learn::Outcome>> games;   // this child's, per game, oldest first
  int hook = 0;
};
Cache& TheCache() {
  static Cache c;
  return c;
}

std::function<int64_t()>& Clock() {
  static std::function<int64_t()> clock;
  return clock;
}

double& AnswerClock() {
  static double since = 0;
  return since;
}

template <class T>
void KeepLast(std::vector<T>& v, size_t n) {
  if (v.size() > n) v.erase(v.begin(), v.end() - (std::ptrdiff_t)n);
}

learn::Answer FromRow(const AnswerRow& r) {
  learn::Answer a;
  a.child = r.child;
  a.game = r.game;
  a.type = r.type;
  a.item = r.item;
  a.right = r.right;
  a.ms = r.ms;
  a.level = r.level;
  a.hint = r.hint;
  a.playedAt = r.playedAt;
  return a;
}

void NoteOutcome(Cache& c, const GameResult& r, int64_t now) {
  if (r.kind != "game") return;
  auto& v = c.games[r.game];
  v.push_back({r.level, r.stars, r.gentle, now});
  KeepLast(v, kRecentGames);
}

// Bumped by everything that changes what the model or the day's path would be made of (an
// answer, a finished game, a forget): a path worked out off the frame from an older state is
// not taken.
uint64_t& Generation() {
  static uint64_t g = 0;
  return g;
}

// The model and recent play of `child` from rows read (by the store on this thread, or by a
// reading on a worker's); pure, so it runs on either.
void FillCache(Cache& c, int64_t child, const std::vector<ChildProfile>& kids, const std::vector<AnswerRow>& rows,
               const std::vector<ResultRow>& newestFirst, int64_t now) {
  std::vector<learn::Answer> all;
  std::unordered_set<int64_t> children;
  for (const ChildProfile& p : kids) children.insert(p.id);
  for (const AnswerRow& r : rows)
    if (children.count(r.child)) all.push_back(FromRow(r));
  std::stable_sort(all.begin(), all.end(),
                   [](const learn::Answer& x, const learn::Answer& y) { return x.playedAt < y.playedAt; });
  for (const learn::Answer& a : all)
    if (a.child == child) c.answers[a.game].push_back(a);
  for (auto& [game, v] : c.answers) KeepLast(v, kRecentAnswers);
  for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) NoteOutcome(c, *it, now);
  c.model = learn::Rebuild(all, child);
}

// Waits for a day being worked out off the frame and forgets it.
void DropDayWork();

// Every finished game from now on, as the store gets it.
void HookOutcomes(Cache& c) {
  if (c.hook) return;
  c.hook = AddFrameResultHook([](const GameResult& r) {
    ++Generation();
    Cache& cache = TheCache();
    ResultStore& s = ResultStore::Get();
    if (cache.built && s.IsOpen() && cache.child == s.CurrentChild()) NoteOutcome(cache, r, LearnerNow());
  });
}

// Rebuilds the cache when the child or the file is not the one it was built for.
Cache& Current() {
  Cache& c = TheCache();
  ResultStore& store = ResultStore::Get();
  int64_t child = store.IsOpen() ? store.CurrentChild() : 0;
  if (c.built && c.child == child && c.path == store.path()) return c;
  int hook = c.hook;
  c = Cache{};
  c.hook = hook;
  c.built = true;
  c.child = child;
  c.path = store.path();
  if (store.IsOpen())
    FillCache(c, child, store.Children(), store.AllAnswers(), store.Rows(child), LearnerNow());
  else
    c.model = learn::Rebuild({}, child);
  HookOutcomes(c);
  return c;
}

std::string PinKey(int64_t child, const std::string& game) {
  return "level_pin:" + std::to_string(child) + ":" + game;
}

int EndingNumber(const std::string& name) {
  size_t at = name.rfind('_');
  if (at == std::string::npos || at + 1 >= name.size()) return 0;
  int v = 0;
  for (size_t i = at + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    v = v * 10 + (name[i] - '0');
    if (v > 1000) return 0;
  }
  return v;
}

int ChipValue(Toggle* t) {
  if (auto* tag = t->GetComponent<CountControlElement>()) return tag->value();
  return EndingNumber(t->gameObject()->name);
}

void CollectToggles(GameObject* g, std::vector<Toggle*>& out) {
  if (!g) return;
  if (Toggle* t = g->GetComponent<Toggle>()) out.push_back(t);
  for (int i = 0; i < g->childCount(); ++i) CollectToggles(g->GetChild(i), out);
}

}  // namespace

// ---------------------------------------------------------------- answers and the model

int64_t LearnerNow() {
  if (Clock()) return Clock()();
  return (int64_t)std::time(nullptr);
}
void SetLearnerClock(std::function<int64_t()> clock) { Clock() = std::move(clock); }

void RestartAnswerClock() { AnswerClock() = Time::time(); }

void Answered(std::string_view type, std::string_view item, bool right, int level, bool hint) {
  AnswerEvent e;
  e.game = SceneManager::ActiveSceneName();
  e.type = type;
  e.item = item;
  e.right = right;
  e.level = level;
  e.hint = hint;
  double now = Time::time();
  e.ms = (int)std::clamp((now - AnswerClock()) * 1000.0, 0.0, 3600.0 * 1000.0);
  AnswerClock() = now;
  RecordAnswer(e);
  ++Generation();
  Cache& c = Current();
  learn::Answer a;
  a.child = c.child;
  a.game = e.game;
  a.type = e.type;
  a.item = e.item;
  a.right = right;
  a.ms = e.ms;
  a.level = level;
  a.hint = hint;
  a.playedAt = LearnerNow();
  learn::Apply(c.model, a);
  auto& v = c.answers[a.game];
  v.push_back(std::move(a));
  KeepLast(v, kRecentAnswers);
  Debug::Log("答题: " + e.type + " " + e.item + (right ? " 对" : " 错") + (hint ? " (提示)" : ""));
}

const learn::Model& Learner() { return Current().model; }

void ForgetLearner() {
  DropDayWork();
  ++Generation();
  Cache& c = TheCache();
  int hook = c.hook;
  c = Cache{};
  c.hook = hook;
}

// ---------------------------------------------------------------- levels

int PinnedLevel(const std::string& game) {
  ResultStore& s = ResultStore::Get();
  if (!s.IsOpen()) return 0;
  std::string text = s.Setting(PinKey(s.CurrentChild(), game), "0");
  int v = 0;
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (err != std::errc{} || end != text.data() + text.size() || v < 0 || v > kTopLevel) return 0;
  return v;
}

void SetPinnedLevel(const std::string& game, int level) {
  ResultStore& s = ResultStore::Get();
  if (!s.IsOpen()) return;
  level = std::clamp(level, 0, kTopLevel);
  s.SetSetting(PinKey(s.CurrentChild(), game), std::to_string(level));
  Debug::Log(level ? "家长固定难度: " + game + " " + std::to_string(level) : "难度自动调整: " + game);
}

int ChosenLevel(const std::string& game, int fallback) {
  if (int pin = PinnedLevel(game)) return pin;
  Cache& c = Current();
  const auto& answers = c.answers[game];
  const auto& games = c.games[game];
  int last = !answers.empty() ? answers.back().level : !games.empty() ? games.back().level : 0;
  if (!games.empty() && !answers.empty() && games.back().playedAt > answers.back().playedAt) last = games.back().level;
  if (last <= 0) return fallback;
  return learn::NextLevel(answers, games, last).level;
}

learn::LevelChoice LevelAfter(const GameResult& finished) {
  if (int pin = PinnedLevel(finished.game)) return {pin, 0};
  Cache& c = Current();
  return learn::NextLevel(c.answers[finished.game], c.games[finished.game], finished.level);
}

bool SetLevelChip(GameObject* group, int level) {
  std::vector<Toggle*> toggles;
  CollectToggles(group, toggles);
  Toggle* chosen = nullptr;
  for (Toggle* t : toggles)
    if (ChipValue(t) == level) chosen = t;
  if (!chosen) return false;
  for (Toggle* t : toggles)
    if (t != chosen && t->isOn()) t->SetIsOn(false);
  if (!chosen->isOn()) chosen->SetIsOn(true);
  return true;
}

int ReadLevelChip(GameObject* group) {
  std::vector<Toggle*> toggles;
  CollectToggles(group, toggles);
  int v = 0;
  for (Toggle* t : toggles)
    if (t->isOn() && t->gameObject()->activeInHierarchy()) v = ChipValue(t);
  return v;
}

void AdaptiveLevel::Apply(int lv) {
  if (lv <= 0) return;
  if (SetLevelChip(gameObject(), lv)) level = lv;
}

void AdaptiveLevel::Start() {
  // After every start hook of the scene (a game may restore its saved panel in its own).
  Invoke("AdaptiveLevel", 0, [this] { Choose(); });
}

void AdaptiveLevel::Choose() {
  int fallback = ReadLevelChip(gameObject());
  Apply(ChosenLevel(game, fallback));
  const learn::PathStep* step = RunningTodayStep();
  if (!step || step->game != game) return;
  if (!step->type.empty() && typeGroup.Get()) {
    std::vector<Toggle*> toggles;
    CollectToggles(typeGroup.Get(), toggles);
    for (Toggle* t : toggles)
      if (auto* tag = t->GetComponent<GameTypeElement>())
        if (sprout::TypeName(tag->typeElement) == step->type) t->SetIsOn(true);
  }
  Debug::Log("今天的路: " + game + " " + step->type + " 难度 " + std::to_string(level));
  // As a tap on start would.
  if (start) Invoke("TodayStart", kTodayStartDelay, [fn = start] { fn(); });
}

std::function<void()> PressOf(Button* button) {
  Ref<Button> ref = button;
  return [ref] {
    if (Button* b = ref.Get()) b->onClick.Invoke();
  };
}

AdaptiveLevel* UseAdaptiveLevel(GameObject* levelGroup, const std::string& game, GameObject* typeGroup,
                                std::function<void()> start) {
  if (!levelGroup) return nullptr;
  auto* a = levelGroup->AddComponent<AdaptiveLevel>();
  a->game = game;
  a->typeGroup = typeGroup;
  a->start = std::move(start);
  return a;
}

void ShowLevelMove(GameObject* panel, int move, int level) {
  GameObject* box = panel ? panel->Find("Content/LevelMove") : nullptr;
  Image* voice = box ? box->GetComponent<Image>() : nullptr;  // the box's own calls carry the line
  if (!box || !voice) return;
  box->SetActive(move != 0);
  if (move == 0) {
    voice->CancelInvoke("SayLevelMove");
    return;
  }
  if (GameObject* pic = box->Find("Picture"))
    if (Image* img = pic->GetComponent<Image>()) img->sprite = Sprite::Load(move > 0 ? "tiles/level_up" : "tiles/level_down");
  if (GameObject* g = box->Find("Level"))
    if (Text* t = g->GetComponent<Text>()) t->text = (move > 0 ? "↑ " : "↓ ") + std::to_string(level);
  // Said aloud after the completion clip: a child who cannot read hears it.
  voice->Invoke("SayLevelMove", kSayAfterClip, [up = move > 0] {
    AudioClip line = AudioClip::Load(up ? "audio/say/learn_up_cn" : "audio/say/learn_down_cn");
    if (line.empty()) return;
    Camera* cam = Camera::main();
    AudioSource::PlayClipAtPoint(line, cam ? cam->position : Vector3{});
  });
}

int AfterFinishedGame(const GameResult& finished, GameObject* panel) {
  learn::LevelChoice next = LevelAfter(finished);
  if (next.move != 0)
    Debug::Log(std::string(next.move > 0 ? "难度升到 " : "难度降到 ") + std::to_string(next.level) + ": " + finished.game);
  ShowLevelMove(panel, next.move, next.level);
  if (AdaptiveLevel* a = AdaptiveLevel::instance(); a && a->game == finished.game) a->Apply(next.level);
  TodayGameFinished(finished);
  return next.move;
}

// ---------------------------------------------------------------- cards

std::vector<int> ChooseItems(std::string_view type, const std::vector<std::string>& items, int k, bool newInOrder) {
  uint64_t seed = Random::Range(0, 1 << 30);
  learn::ChoiceTuning t;
  t.newInOrder = newInOrder;
  return learn::OrderItems(Learner(), type, items, k, LearnerNow(), seed, t);
}

std::vector<CardPtr> ChooseCards(const std::vector<CardPtr>& cards, int k, bool newInOrder) {
  std::vector<std::string> ids;
  ids.reserve(cards.size());
  for (const CardPtr& c : cards) ids.push_back(std::to_string(c->id));
  // One type at a time: "All" mixes them, so each card is looked up under its own type.
  std::vector<CardPtr> out;
  if (cards.empty()) return out;
  bool oneType = std::all_of(cards.begin(), cards.end(), [&](const CardPtr& c) { return c->type == cards[0]->type; });
  if (oneType) {
    for (int i : ChooseItems(cards[0]->type, ids, k, newInOrder)) out.push_back(cards[i]);
    return out;
  }
  // Mixed types: the same order rules with each card keyed by its own type.
  std::vector<std::string> keyed;
  for (const CardPtr& c : cards) keyed.push_back(c->type + "\x1f" + std::to_string(c->id));
  learn::Model flat;
  const learn::Model& m = Learner();
  for (const CardPtr& c : cards)
    if (const learn::Memory* mem = m.Find(c->type, std::to_string(c->id)))
      flat.items[learn::ItemKey("", c->type + "\x1f" + std::to_string(c->id))] = *mem;
  uint64_t seed = Random::Range(0, 1 << 30);
  learn::ChoiceTuning t;
  t.newInOrder = newInOrder;
  for (int i : learn::OrderItems(flat, "", keyed, k, LearnerNow(), seed, t)) out.push_back(cards[i]);
  return out;
}

// ---------------------------------------------------------------- the export

std::string AnswersCsv() {
  ResultStore& store = ResultStore::Get();
  if (!store.IsOpen()) return "";
  std::string csv = "\nanswer,child,name,game,type,item,right,ms,level,hint,played_at\n";
  int n = 0;
  for (const ChildProfile& p : store.Children())
    for (const AnswerRow& a : store.Answers(p.id))
      csv += std::to_string(++n) + "," + std::to_string(a.child) + "," + text::CsvField(p.name) + "," + text::CsvField(a.game) + "," +
             text::CsvField(a.type) + "," + text::CsvField(a.item) + "," + (a.right ? "1" : "0") + "," + std::to_string(a.ms) + "," +
             std::to_string(a.level) + "," + (a.hint ? "1" : "0") + "," + std::to_string(a.playedAt) + "\n";
  return csv;
}

// ---------------------------------------------------------------- the day's path

namespace {
TodayPath& Path() {
  static TodayPath p;
  return p;
}
}  // namespace

namespace {

constexpr int kPlaysLookBack = 200;  // the newest games counted for how often each was played
constexpr int64_t kPlaysWindow = 14 * 86400;

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

// What the day's path is made of besides the child's rows, gathered on the main thread.
struct DayAsk {
  std::string day;
  int64_t child = 0;
  int64_t now = 0;
  std::vector<learn::PathGame> games;
  std::unordered_map<std::string, std::vector<std::string>> itemsOf;
};

DayAsk AskForToday(int64_t child, int64_t now) {
  DayAsk ask;
  ask.day = ResultStore::DayOf(now);
  ask.child = child;
  ask.now = now;
  for (const CardPtr& c : BakedCards()) ask.itemsOf[c->type].push_back(std::to_string(c->id));
  for (const GameRecord* g : RegisteredGames()) {
    if (!g->today) continue;
    learn::PathGame pg;
    pg.game = g->scene;
    pg.ability = std::to_string((int)g->ability);
    std::string_view list = g->todayTypes ? g->todayTypes : "";
    while (!list.empty()) {
      size_t comma = list.find(',');
      std::string_view t = list.substr(0, comma);
      if (!t.empty()) pg.types.emplace_back(t);
      list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    ask.games.push_back(std::move(pg));
  }
  return ask;
}

// Pure: the path from the model and the child's games, newest first.
std::vector<learn::PathStep> PlanToday(const learn::Model& model, DayAsk ask, const std::vector<ResultRow>& newestFirst) {
  std::unordered_map<std::string, int> plays;
  for (size_t i = 0; i < newestFirst.size() && i < (size_t)kPlaysLookBack; ++i)
    if (newestFirst[i].playedAt >= ask.now - kPlaysWindow) ++plays[newestFirst[i].game];
  for (learn::PathGame& g : ask.games) g.plays = plays[g.game];
  uint64_t seed = (uint64_t)std::hash<std::string>{}(ask.day) ^ (uint64_t)ask.child;
  return learn::PlanDay(model, ask.games, ask.itemsOf, ask.now, seed);
}

// The day worked out on a worker thread: it reads through a reading of its own and touches
// nothing of the frame's; the main thread takes its result over.
struct DayWork {
  RecordStore::Reading reading;
  std::string path;  // the store's file when asked
  uint64_t generation = 0;
  DayAsk ask;
  Cache cache;
  std::vector<learn::PathStep> steps;
  bool ok = false;
  std::string why;
  std::atomic<bool> finished{false};
  std::thread thread;
};

struct DaySlot {
  std::unique_ptr<DayWork> work;
  uint64_t failed = ~0ull;     // the generation whose reading failed: the frame works that one out itself
  std::function<void()> gate;  // tests hold the worker here
  void Drop() {
    if (work && work->thread.joinable()) work->thread.join();
    work.reset();
    failed = ~0ull;
  }
  ~DaySlot() { Drop(); }
};
DaySlot& Slot() {
  static DaySlot s;
  return s;
}
void DropDayWork() { Slot().Drop(); }

void WorkOutDay(DayWork& w, const std::function<void()>& gate) {
  if (gate) gate();
  RecordStore::Snapshot rows;
  if (!w.reading.Read(w.ask.child, rows, w.why)) return;
  w.cache.built = true;
  w.cache.child = w.ask.child;
  w.cache.path = w.path;
  FillCache(w.cache, w.ask.child, rows.children, rows.answers, rows.results, w.ask.now);
  w.steps = PlanToday(w.cache.model, w.ask, rows.results);
  w.ok = true;
}

// Takes a worker's day over when nothing changed since it was asked for (waiting for it when
// `wait`); true when taken.
bool TakeWork(bool wait) {
  DaySlot& slot = Slot();
  if (!slot.work || (!wait && !slot.work->finished)) return false;
  if (slot.work->thread.joinable()) slot.work->thread.join();
  std::unique_ptr<DayWork> done = std::move(slot.work);
  ResultStore& store = ResultStore::Get();
  bool same = store.IsOpen() && store.path() == done->path && store.CurrentChild() == done->ask.child &&
              Generation() == done->generation && ResultStore::DayOf(LearnerNow()) == done->ask.day;
  if (!same) return false;
  if (!done->ok) {
    slot.failed = done->generation;
    Debug::Log("今天的路没有在后台算好: " + done->why);
    return false;
  }
  Cache& c = TheCache();
  if (!(c.built && c.child == done->ask.child && c.path == done->path)) {
    int hook = c.hook;
    c = std::move(done->cache);
    c.hook = hook;
    HookOutcomes(c);
  }
  TodayPath& p = Path();
  if (!(p.day == done->ask.day && p.child == done->ask.child && !p.steps.empty())) {
    p = TodayPath{};
    p.day = done->ask.day;
    p.child = done->ask.child;
    p.steps = std::move(done->steps);
  }
  return true;
}

bool PathIsToday(const TodayPath& p) {
  ResultStore& store = ResultStore::Get();
  int64_t child = store.IsOpen() ? store.CurrentChild() : 0;
  return p.day == ResultStore::DayOf(LearnerNow()) && p.child == child && !p.steps.empty();
}

}  // namespace

TodayPath& Today() {
  // A day being worked out off the frame is waited for, not worked out twice.
  TakeWork(true);
  TodayPath& p = Path();
  if (PathIsToday(p)) return p;
  ResultStore& store = ResultStore::Get();
  int64_t child = store.IsOpen() ? store.CurrentChild() : 0;
  DayAsk ask = AskForToday(child, LearnerNow());
  std::vector<ResultRow> rows;
  if (store.IsOpen()) rows = store.Rows(child, "", kPlaysLookBack);
  p = TodayPath{};
  p.day = ask.day;
  p.child = child;
  p.steps = PlanToday(Learner(), std::move(ask), rows);
  return p;
}

bool TodayReady() {
  TakeWork(false);
  return PathIsToday(Path());
}

bool PrepareTodayLater() {
  if (TodayReady()) return false;
  DaySlot& slot = Slot();
  if (slot.work) return true;
  ResultStore& store = ResultStore::Get();
  Backend* backend = Engine::Get().backend();
  if (!kThreads || !backend || !backend->DecodeThreads() || !store.IsOpen() || slot.failed == Generation())
    return false;
  auto work = std::make_unique<DayWork>();
  work->reading = store.ForReading();
  work->path = store.path();
  work->generation = Generation();
  work->ask = AskForToday(store.CurrentChild(), LearnerNow());
  DayWork* w = work.get();
  try {
    work->thread = std::thread([w, gate = slot.gate] {
      WorkOutDay(*w, gate);
      w->finished = true;
    });
  } catch (const std::system_error&) {
    return false;  // no thread to be had: the frame works it out
  }
  slot.work = std::move(work);
  return true;
}

void HoldTodayWork(std::function<void()> gate) { Slot().gate = std::move(gate); }

bool StartTodayStep() {
  TodayPath& p = Today();
  if (p.done >= (int)p.steps.size()) return false;
  // A game left before its end waits at the back of the day: the next one comes first.
  if (p.running && p.done + 1 < (int)p.steps.size()) {
    std::rotate(p.steps.begin() + p.done, p.steps.begin() + p.done + 1, p.steps.end());
    Debug::Log("今天的路: 先玩下一个, " + p.steps.back().game + " 放到后面");
  }
  p.running = true;
  Debug::Log("今天的第 " + std::to_string(p.done + 1) + " 个游戏: " + p.steps[p.done].game);
  SceneManager::LoadScene(p.steps[p.done].game);
  return true;
}

const learn::PathStep* RunningTodayStep() {
  TodayPath& p = Path();
  if (!p.running || p.done >= (int)p.steps.size()) return nullptr;
  if (p.steps[p.done].game != SceneManager::ActiveSceneName()) return nullptr;
  return &p.steps[p.done];
}

void TodayGameFinished(const GameResult& finished) {
  TodayPath& p = Path();
  if (!p.running || p.done >= (int)p.steps.size() || p.steps[p.done].game != finished.game) return;
  ++p.done;
  p.running = false;
  Debug::Log("今天完成 " + std::to_string(p.done) + " / " + std::to_string(p.steps.size()));
}

void ForgetToday() {
  DropDayWork();
  ++Generation();
  Path() = TodayPath{};
}

}  // namespace sprout
