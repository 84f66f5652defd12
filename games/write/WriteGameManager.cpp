// The writing game's flow: start, one character after another, stroke by stroke, completion.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Write.h"

namespace sprout {

namespace {

// What each level shows besides the faint character.
struct HintRules {
  bool demoEachStroke;  // otherwise only a character's first stroke is shown on first view
  bool highlight;       // the next stroke is tinted
  bool dot;             // a dot where the stroke starts
  bool arrow;           // an arrow the way it goes
};
const HintRules kHints[] = {
    {true, true, true, true},     // 1
    {true, true, true, true},     // 2
    {true, false, true, true},    // 3
    {false, false, true, false},  // 4
    {false, false, false, false}, // 5
};
// Levels count from 1 and rows from 0, so level 3 reads row 2. A level outside the table takes the
// nearest row: 0 gives the first, 9 the last.
const HintRules& HintsFor(int level) { return kHints[std::clamp(level, 1, (int)std::size(kHints)) - 1]; }

const char* kClick = "audio/sfx/click";
const char* kMiss = "audio/sfx/soft";

}  // namespace

void WriteGameManager::Awake() { instance_ = this; }

void WriteGameManager::Start() {
  Input::SetMultiTouchEnabled(false);
  HideHints();
  ShowPicture(nullptr);
}

void WriteGameManager::Update() {
  FrameTick(*this, GetComponent<MessageUI>());
  // The start dot breathes so a small child finds it.
  if (GameObject* d = startDot.Get(); d && d->activeSelf()) {
    // With dotPulse at 0.18 the scale swings between 0.82 and 1.18, and at 5 radians a second one
    // breath takes about 1.26 seconds.
    float s = 1 + dotPulse * std::sin((float)Time::time() * dotPulseSpeed);
    d->SetLocalScale({s, s, 1});
  }
}

// Null before the first game, when current is -1, and for an index past the queue. The play
// methods test this result instead of checking current themselves.
const strokes::Glyph* WriteGameManager::glyph() const {
  return current >= 0 && current < (int)queue.size() ? queue[current] : nullptr;
}

// Maps the box linearly onto the grid's current screen rectangle, so the result follows the grid
// when it moves or is resized. Neither axis is flipped. ScreenToBox is the inverse and must change
// together with it.
Vector2 WriteGameManager::BoxToScreen(strokes::Point p) const {
  GameObject* g = grid.Get();
  Rect r = g ? g->ScreenRect() : Rect{};
  return {r.x + p.x / strokes::kBox * r.width, r.y + p.y / strokes::kBox * r.height};
}

strokes::Point WriteGameManager::ScreenToBox(Vector2 s) const {
  GameObject* g = grid.Get();
  // Without a grid a one-pixel rectangle stands in, which keeps the divisions below from dividing
  // by zero.
  Rect r = g ? g->ScreenRect() : Rect{0, 0, 1, 1};
  return {(s.x - r.x) / r.width * strokes::kBox, (s.y - r.y) / r.height * strokes::kBox};
}

// ---------------------------------------------------------------- frame

bool WriteGameManager::GameStart() {
  // Every setting is read and checked before anything of the running game is touched, so a refused
  // start leaves that game and its progress as they were.
  WriteSetUp* setUp = GetComponent<WriteSetUp>();
  if (!setUp) {
    Debug::Log("开始失败: 场景缺少设置");
    return false;
  }
  const std::string k = setUp->SetKind();
  const int want = setUp->SetCount();
  const int lv = setUp->SetLevel();
  if (k.empty()) {
    Debug::Log("开始失败: 请选择写什么");
    return false;
  }
  if (want < 1) {
    Debug::Log("开始失败: 请选择写几个");
    return false;
  }
  if (lv < 1 || lv > kTopLevel) {
    Debug::Log("开始失败: 请选择难度 1 到 " + std::to_string(kTopLevel));
    return false;
  }
  std::vector<const strokes::Glyph*> all = GlyphsOfKind(k);
  if (all.empty()) {
    Debug::Log("开始失败: 没有可写的字: " + k);
    return false;
  }

  // End the last game at once.
  StopAllCoroutines();
  CancelInvoke();
  if (WriteBoard* b = board.Get()) b->Cancel();
  if (StrokeDemo* d = demo.Get()) d->Stop();
  if (CompleteUI* c = GetComponent<CompleteUI>()) {
    c->ResetCompleteUI();
    c->HideCompleteUI();
  }

  // The settings are copied here, so changing a toggle in the panel affects nothing until the next
  // start.
  kind = k;
  inOrder = setUp->SetInOrder();
  sayEnglish = setUp->SetEnglish();
  level = lv;
  queue.clear();
  if (inOrder) {
    // Asking for more characters than the kind has takes them all: 20 wanted out of 10 gives a
    // queue of 10.
    queue.assign(all.begin(), all.begin() + std::min<size_t>(all.size(), (size_t)want));
  } else {
    // The characters written badly come back first, then a few new ones (the learning model's choice).
    std::vector<std::string> texts;
    // The texts keep the order of `all`, because the numbers ChooseItems returns are used below as
    // indices into `all`.
    for (const strokes::Glyph* glyph : all) texts.push_back(glyph->text);
    int n = std::min((int)all.size(), want);
    std::vector<int> order = ChooseItems("Write", texts, n);
    for (int i = 0; i < n; ++i) queue.push_back(all[order[i]]);
  }
  // Taken from the queue and not from the count asked for, so the progress text and the star
  // limits match what is really played.
  total = (int)queue.size();

  MessageUI* msg = GetComponent<MessageUI>();
  FrameStart(*this, msg);
  // Gentle mode: no clock and no count of misses in front of the child.
  const bool shown = !ParentSettings::GentleMode();
  for (const Ref<Text>& t : barCounts)
    if (Text* text = t.Get()) text->gameObject()->SetActive(shown);
  hasGame = true;
  if (GameObject* pb = pauseBtn.Get()) pb->SetActive(true);
  ShowCharacter(0);
  return true;
}

void WriteGameManager::GamePause() { FramePause(*this); }
void WriteGameManager::GameContinue() { FrameContinue(*this); }
void WriteGameManager::SetWrongText() { FrameSetWrong(*this, GetComponent<MessageUI>()); }

// Runs after the last character's own wait. Both star limits grow with the number of characters:
// an allowance of 26 seconds and 3 misses a character makes 130 seconds and 15 misses for a game
// of 5.
Routine WriteGameManager::GameComplete() {
  co_await WaitForSeconds(completeWait);
  hasGame = false;
  HideHints();
  if (GameObject* pb = pauseBtn.Get()) pb->SetActive(false);
  // Gentle mode shows every star; the frame stores the ones these limits give.
  StarLimits limits = StarLimits::TimeAndWrong(DegreeAt(levelDegree, level) * (float)total,
                                               DegreeAt(wrongDegree, level) * (float)total);
  FrameClose(*this, GetComponent<MessageUI>(), GetComponent<CompleteUI>(), limits,
             {.type = kind, .count = total, .switches = SwitchText({{"order", inOrder}, {"english", sayEnglish}})});
}

// ---------------------------------------------------------------- play

GameObject* WriteGameManager::StrokeImage(int i) const {
  GameObject* layer = strokeLayer.Get();
  return layer && i >= 0 && i < layer->childCount() ? layer->GetChild(i) : nullptr;
}

void WriteGameManager::ClearStrokes() {
  if (GameObject* layer = strokeLayer.Get())
    layer->DestroyChildren();
}

// Resets all state kept per stroke and per character, builds the faint strokes, and calls
// ShowHints last because that needs the images and demoShown_ in place.
void WriteGameManager::ShowCharacter(int index) {
  current = index;
  nextStroke = 0;
  missesOnStroke = 0;
  ClearStrokes();
  const strokes::Glyph* g = glyph();
  if (!g) return;
  // One flag per stroke; ShowHints indexes this by nextStroke, so its size must match the glyph's
  // strokes.
  demoShown_.assign(g->strokes.size(), false);
  charMisses_ = 0;
  charHelped_ = false;
  GameObject* gridObj = grid.Get();
  GameObject* layer = strokeLayer.Get();
  if (gridObj && layer) {
    const Rect r = gridObj->ScreenRect();
    const float scale = r.width / strokes::kBox;  // screen pixels a box unit
    for (size_t i = 0; i < g->strokes.size(); ++i) {
      const strokes::Stroke& s = g->strokes[i];
      Rect b = OutlineBounds(s.outline);
      // Positions are offsets from the middle of the box. On a grid 512 pixels wide the scale is
      // 0.5, so a stroke centred at x = 768 lies (768 - 512) * 0.5 = 128 pixels right of the
      // middle.
      GameObject* img = GameObject::CreateUI("Stroke_" + std::to_string(i + 1), layer,
                                             {(b.center().x - strokes::kBox / 2.f) * scale,
                                              (b.center().y - strokes::kBox / 2.f) * scale},
                                             {b.width * scale, b.height * scale});
      auto* raw = img->AddComponent<RawImage>();
      raw->raycastTarget = false;
      raw->color = faintColor;
      // A stroke with an empty outline gets no texture, but its image object still exists, so the
      // child numbers keep matching the stroke numbers.
      if (b.width > 0 && b.height > 0) raw->texture = Images::CreateTexture(RasterizeOutline(s.outline, scale * textureScale, b));
    }
  }
  if (Text* t = characterLabel.Get()) t->text = g->text;
  if (Text* t = progressText.Get())
    t->text = "第 " + std::to_string(index + 1) + " 个, 共 " + std::to_string(total) + " 个";
  ShowPicture(nullptr);
  ShowHints();
}

void WriteGameManager::HideHints() {
  if (GameObject* d = startDot.Get()) d->SetActive(false);
  if (GameObject* a = startArrow.Get()) a->SetActive(false);
}

// Called for a new character and again after each accepted stroke that is not the last. It hides
// the old hints first, so a level without a dot or arrow leaves none behind.
void WriteGameManager::ShowHints() {
  const strokes::Glyph* g = glyph();
  HideHints();
  if (!g || nextStroke >= (int)g->strokes.size()) return;
  const HintRules& h = HintsFor(level);
  // Starts at nextStroke so that strokes already written keep their ink colour.
  for (int i = nextStroke; i < (int)g->strokes.size(); ++i)
    if (GameObject* img = StrokeImage(i))
      if (RawImage* raw = img->GetComponent<RawImage>()) raw->color = i == nextStroke && h.highlight ? nextColor : faintColor;
  const strokes::Line& m = g->strokes[nextStroke].median;
  GameObject* gridObj = grid.Get();
  // BoxToScreen gives screen positions, while the dot and arrow are placed relative to the grid's
  // centre, hence the subtraction below.
  Vector2 centre = gridObj ? gridObj->ScreenRect().center() : Vector2{};
  if (GameObject* d = startDot.Get(); d && h.dot) {
    d->SetActive(true);
    d->SetAnchoredPosition(BoxToScreen(m.front()) - centre);
  }
  if (GameObject* a = startArrow.Get(); a && h.arrow) {
    // A little way along the stroke, pointing the way it goes there.
    float walked = 0;
    // The direction stays pointing right if the line has no segment with any length.
    strokes::Point at = m.front(), dir{1, 0};
    for (size_t i = 1; i < m.size(); ++i) {
      float d = std::hypot(m[i].x - m[i - 1].x, m[i].y - m[i - 1].y);
      // Repeated points have no direction, and dividing by their distance would divide by zero.
      if (d <= 0) continue;
      dir = {(m[i].x - m[i - 1].x) / d, (m[i].y - m[i - 1].y) / d};
      if (walked + d >= arrowAlong) {
        // The share of this segment still to walk. With arrowAlong 150, 100 units walked and a
        // segment of 80, k is 50 / 80 = 0.625.
        float k = (arrowAlong - walked) / d;
        at = {m[i - 1].x + (m[i].x - m[i - 1].x) * k, m[i - 1].y + (m[i].y - m[i - 1].y) * k};
        break;
      }
      walked += d;
      // A stroke shorter than arrowAlong ends the loop here, with the arrow at its last point.
      at = m[i];
    }
    a->SetActive(true);
    a->SetAnchoredPosition(BoxToScreen(at) - centre);
    // atan2 gives radians and the rotation is in degrees: a direction of {0, 1} turns the arrow by
    // 90, and {1, 0} leaves it unturned.
    a->SetLocalEulerAngles({0, 0, std::atan2(dir.y, dir.x) * 180 / 3.14159265f});
  }
  // Each stroke is demonstrated from here at most once per showing of the character. The first
  // stroke qualifies at every level, even where the table turns all hints off.
  if (!demoShown_[nextStroke] && (h.demoEachStroke || nextStroke == 0)) {
    demoShown_[nextStroke] = true;
    PlayDemo();
  }
}

// Ignores demoShown_, so OnTrace can repeat a demonstration after several misses.
void WriteGameManager::PlayDemo() {
  const strokes::Glyph* g = glyph();
  StrokeDemo* d = demo.Get();
  if (!g || !d || nextStroke >= (int)g->strokes.size()) return;
  std::vector<Vector3> pts;
  for (const strokes::Point& p : g->strokes[nextStroke].median) {
    Vector3 w = Camera::main()->ScreenToWorldPoint({BoxToScreen(p).x, BoxToScreen(p).y, 0});
    pts.push_back({w.x, w.y, 0});
  }
  d->Play(std::move(pts));
  Debug::Log("示范第 " + std::to_string(nextStroke + 1) + " 笔");
}

// Converts the trace to box units, judges it, records the answer, then either moves on or counts a
// miss.
StrokeVerdict WriteGameManager::OnTrace(const std::vector<Vector2>& screen) {
  const strokes::Glyph* g = glyph();
  // A trace made outside play or after the last stroke is turned away before anything is recorded,
  // so it costs no miss.
  if (!isGameStart || !g || nextStroke >= (int)g->strokes.size()) return StrokeVerdict::TooShort;
  strokes::Line trace;
  trace.reserve(screen.size());
  for (Vector2 s : screen) trace.push_back(ScreenToBox(s));
  StrokeVerdict v = JudgeInOrder(*g, nextStroke, trace, level);
  // Must come before StrokeAccepted, which advances nextStroke and would put the wrong stroke
  // number in the record. charHelped_ is also read before this miss can set it, so the miss that
  // brings on the demonstration is itself recorded as unhelped.
  Answered("WriteStroke", g->text + "#" + std::to_string(nextStroke + 1), v == StrokeVerdict::Accepted, level,
           charHelped_);
  if (v == StrokeVerdict::Accepted) {
    Debug::Log("写对了一笔");
    StrokeAccepted();
    return v;
  }
  Debug::Log("这一笔不对");
  ++charMisses_;
  Debug::Log(std::string("不对的原因: ") + VerdictName(v));
  wrong += 1;
  SetWrongText();
  PlayClip(AudioClip::Load(kMiss));
  // The count starts again after each demonstration, so with the default of 3 the third and sixth
  // misses on a stroke each show it. charMisses_ keeps counting over the whole character.
  if (++missesOnStroke >= missesBeforeDemo) {
    missesOnStroke = 0;
    charHelped_ = true;  // the level's own first demonstrations are not help asked for
    PlayDemo();
  }
  return v;
}

void WriteGameManager::StrokeAccepted() {
  const strokes::Glyph* g = glyph();
  // The image is looked up before nextStroke moves on, so the ink goes on the stroke just written.
  if (GameObject* img = StrokeImage(nextStroke))
    if (RawImage* raw = img->GetComponent<RawImage>()) DOColor(raw, inkColor, inkFade);
  PlayClip(AudioClip::Load(kClick));
  nextStroke += 1;
  missesOnStroke = 0;
  if (g && nextStroke >= (int)g->strokes.size()) CharacterDone();
  else ShowHints();
}

void WriteGameManager::ShowPicture(const strokes::Glyph* g) {
  if (GameObject* w = pictureWaiting.Get()) w->SetActive(!g);
  if (Image* i = picture.Get()) {
    bool has = g && !g->picture.empty();
    // Without a picture the sprite is emptied and made transparent, so the previous character's
    // picture does not stay on screen.
    i->sprite = has ? Sprite::Load(g->picture) : Sprite{};
    i->color = has ? Color::white() : Color::clear();
    if (has) {
      // The last showing grew the picture to full size, so it is set back before the growth starts
      // again.
      i->gameObject()->SetLocalScale({pictureStartScale, pictureStartScale, 1});
      DOScale(i->gameObject(), 1.f, pictureGrowTime);
    }
  }
  if (Text* t = pictureName.Get()) t->text = !g ? "" : g->kind == "letter" ? g->text : g->text + "  " + g->english;
}

void WriteGameManager::SayCharacter(const strokes::Glyph& g) {
  const std::string key = strokes::KeyOf(g.text);
  AudioClip cn = AudioClip::Load("voice/write/cn/" + key);
  PlayClip(cn);
  if (!sayEnglish) return;
  AudioClip en = AudioClip::Load("voice/write/en/" + key);
  // The English clip waits for the whole Mandarin clip plus the gap: 0.8 seconds of speech and a
  // gap of 0.25 start it at 1.05. The clip is captured by value because this function has returned
  // by then.
  Invoke("SayEnglish", cn.length + englishGap, [en] { PlayClip(en); });
}

// nextStroke now equals the stroke count, so OnTrace refuses further traces until ShowCharacter
// resets it.
void WriteGameManager::CharacterDone() {
  const strokes::Glyph* g = glyph();
  if (!g) return;
  HideHints();
  // The whole character: right when written without a miss.
  Answered("Write", g->text, charMisses_ == 0, level, charHelped_);
  Debug::Log("写完了: " + g->text);
  SayCharacter(*g);
  ShowPicture(g);
  if (GameObject* gridObj = grid.Get()) DOPunchScale(gridObj, doneShake, doneShakeTime, doneShakeVibrato);
  StartCoroutine("NextCharacter", NextCharacter());
}

Routine WriteGameManager::NextCharacter() {
  co_await WaitForSeconds(nextCharacterWait);
  // In a queue of 5, index 4 is the last: 4 + 1 < 5 fails and the game completes instead.
  if (current + 1 < (int)queue.size()) ShowCharacter(current + 1);
  else StartCoroutine("GameComplete", GameComplete());
}

// ---------------------------------------------------------------- menu

bool WriteGameManager::IsMenuOpen() const { return PanelShown(settingsPanel.Get()); }

void WriteGameManager::OpenMenu() {
  GamePause();
  OpenSettingsPanel(settingsPanel.Get(), startBtn.Get(), continueBtn.Get(), pauseBtn.Get(), hasGame, menuButtonsApart);
}

void WriteGameManager::CloseMenu() { CloseSettingsPanel(settingsPanel.Get(), pauseBtn.Get(), hasGame); }

void WriteGameManager::StartFromMenu() {
  // A refused start leaves the panel open so the choice can be corrected.
  if (GameStart()) CloseMenu();
}

void WriteGameManager::ContinueFromMenu() {
  GameContinue();
  CloseMenu();
}

std::string WriteSetUp::SetKind() const {
  std::string out;
  if (GameObject* g = kindGroup.Get())
    for (int i = 0; i < g->childCount(); ++i) {
      GameObject* c = g->GetChild(i);
      Toggle* t = c->GetComponent<Toggle>();
      WriteKindElement* k = c->GetComponent<WriteKindElement>();
      // Children lacking either component are passed over, and a toggle that is on but hidden does
      // not count. If none qualifies the result stays empty, which GameStart refuses.
      if (t && k && c->activeInHierarchy() && t->isOn()) out = k->kind;
    }
  return out;
}

}  // namespace sprout
