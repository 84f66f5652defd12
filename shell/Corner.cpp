// The parents' corner: the gate, the whose-turn badge and the "ParentsCorner" scene.
#include "Corner.h"
#include "CornerCharts.h"
#include "CornerField.h"
#include "CornerKnown.h"

#include "ChildPages.h"
#include "CornerClass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>

#include "store/SafeText.h"

namespace sprout {

namespace {

// Everything tunable about the gate, the badge and the corner's pages, in screen pixels.
struct Layout {
  // The gate: the lock (and later the clock) in the middle; the sum and its field on the left of
  // the pad.
  static constexpr Vector2 gatePanel{1240, 780};
  static constexpr float lockSide = 220;
  // The ring is wider than the lock: (300 - 220) / 2 = 40 pixels of it show around the button,
  // which is where the fill is seen while a finger covers the middle.
  static constexpr float ringSide = 300;
  static constexpr Vector2 holdHintPos{0, -250}, holdHintSize{1100, 60};
  static constexpr Vector2 holdFingerPos{150, -110};
  static constexpr float holdFingerSide = 130;
  static constexpr Vector2 questionPos{-290, 110}, questionSize{620, 130};
  static constexpr Vector2 fieldPos{-290, -60}, fieldSize{420, 130};
  static constexpr Vector2 padPos{250, -20};  // centre of the 3 x 4 keys
  // Keys of 140 at steps of 158 leave 18 pixels between them. With the pad centred at x 250 the
  // left column begins at 250 - 158 - 70 = 22, just clear of the sum's right edge at -290 + 310 =
  // 20.
  static constexpr float keySide = 140, keyStep = 158;
  static constexpr Vector2 waitTextPos{0, 0}, waitHintPos{0, -250};
  static constexpr float closeInset = 60, closeSide = 100;
  static constexpr double voiceGap = 0.3;  // seconds between the Mandarin and the English sentence
  static constexpr int sumFont = 84, fieldFont = 96, keyFont = 72, hintFont = 34;

  // The badge.
  static constexpr float badgeSide = 112;
  static constexpr Vector2 badgeNameOffset{0, -78}, badgeNameSize{260, 44};

  // The corner: the title row with the parents' settings, a column of children on the left, the
  // game tabs, totals and four panels on the right.
  static constexpr Vector2 titlePos{-360, 480};
  static constexpr Vector2 titleSize{760, 90};
  static constexpr float childX = -850, childTop = 300, childStep = 118, childSide = 100;
  static constexpr Vector2 childNameOffset{160, 0}, childNameSize{190, 96};
  // Rows that fit above the class button; a longer list (a class) shows a window of them with
  // the arrows in the last row. The column's frame is where its rows are placed from.
  static constexpr int childSlots = 6;
  // Six rows run from y 300 down to 300 - 5 * 118 = -290. Half a button more at both ends makes
  // 350 to -340, which is 690 high around y 5. A change to childTop, childStep, childSide or
  // childSlots means working this frame out again.
  static constexpr Vector2 childColumnPos{-770, 5}, childColumnSize{360, 690};
  static constexpr float pagerUpX = -890, pagerDownX = -650, pagerLabelX = -770;
  static constexpr Vector2 pagerLabelSize{130, 60};
  static constexpr float dragRow = childStep;  // a drag this long moves the list by one row
  static constexpr float pagesX = 170;  // centre of the right-hand pages
  static constexpr Vector2 tabsPos{pagesX, 386};
  static constexpr Vector2 tabSize{140, 88};
  static constexpr float tabStep = 150;
  static constexpr Vector2 totalsPos{pagesX, 290};
  static constexpr float totalStep = 375;
  static constexpr Vector2 totalSize{355, 96};
  static constexpr Vector2 chartSize = ChartLook::chartSize;
  static constexpr Vector2 weekPos{-215, 55}, levelPos{555, 55};
  static constexpr Vector2 calendarPos{-215, -310};
  static constexpr Vector2 lastPos{555, -310};
  static constexpr Vector2 lastSize{730, 370};
  // Ten rows fit under the title: the first is centred 370 / 2 - 60 = 125 above the panel's
  // middle, the tenth at 125 - 9 * 30 = -145, and its lower edge at -160 stays inside the panel's
  // -185.
  static constexpr float lastRow = 30;
  static constexpr Vector2 gentlePos{320, 486}, gentleSize{270, 90};
  static constexpr Vector2 volumePos{562, 486}, volumeSize{170, 90};
  static constexpr Vector2 exportPos{827, 486}, exportSize{250, 90};
  static constexpr Vector2 statusPos{pagesX, -520};
  static constexpr Vector2 namePanel{1000, 480};
  static constexpr Vector2 nameHintPos{0, -62}, nameHintSize{940, 40};
  static constexpr Vector2 nameButton{320, 100};
  static constexpr float nameButtonX = 190, nameButtonY = -160;
  static constexpr Vector2 storeNotePos{pagesX, -470}, storeNoteSize{1500, 40};
  static constexpr int nameLines = 2;  // a long name: two lines in the children's column, then "…"
  static constexpr int labelFont = ChartLook::labelFont, smallFont = ChartLook::smallFont, titleFont = 56;
};

const Color kGrid = Color::Hex(0xE4E0D4);

// Avatars a parent can give a child: friendly animal cards.
const char* const kAvatars[] = {"cards/Animal/1/0", "cards/Animal/1/1", "cards/Animal/1/2", "cards/Animal/1/3",
                                "cards/Animal/1/4", "cards/Animal/1/5", "cards/Animal/1/6", "cards/Animal/1/7"};

// The name as it fits `lines` lines of `width` pixels: whole, or cut between characters with "…".
std::string FitName(const std::string& name, float width, int fontSize, int lines, bool bold) {
  // A loose Text does the measuring. Its size and weight must be those of the label that will show
  // the name, or the cut comes out too long or too short.
  Text probe;
  probe.fontSize = fontSize;
  probe.bold = bold;
  // The whole string is measured as one line and compared with the room on all lines together. Two
  // lines of 190 pixels at font size 30 allow 2 * (190 - 30) = 320.
  auto fits = [&](const std::string& s) {
    probe.text = s;
    // A wrapped line rarely ends flush: leave a character's room on each.
    return probe.preferredWidth() <= lines * (width - fontSize);
  };
  if (fits(name)) return name;
  std::string cut = name;
  while (!cut.empty()) {
    // The last grapheme goes as a whole, so an emoji or an accented letter is not split. Spaces
    // laid bare by the cut go too, and the "…" sits right against a letter.
    cut.resize(text::LastGraphemeStart(cut));
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    if (fits(cut + "…")) return cut + "…";
  }
  // Reached when not even the ellipsis fits; it is handed back all the same, so the label is not
  // left blank.
  return "…";
}

}  // namespace

// The whole name has to match, capitals included. A scene missing from the list is reported as not
// gated, so a new page for grown-ups needs its entry here.
bool IsGatedScene(const std::string& scene) {
  static const char* const kGated[] = {"ParentsCorner"};
  for (const char* g : kGated)
    if (scene == g) return true;
  return false;
}

// The registry's order is kept, and BuildGameTabs lays its tabs out in that order.
std::vector<CornerGame> CornerGames() {
  std::vector<CornerGame> games;
  for (const GameRecord* g : RegisteredGames()) games.push_back({g->scene, g->name});
  return games;
}

// ---------------------------------------------------------------- gate

namespace {

// Wrong answers in a row and when the gate opens again, kept across scenes: leaving for a game
// and coming back does not shorten the wait.
struct Lockout {
  // Chooses the length of the wait through gate::LockoutSeconds. Sitting out a wait does not lower
  // it; a right answer or ResetLockout sets it back to 0.
  int wrong = 0;
  double until = 0;  // unscaled seconds
};
Lockout& GateLockout() {
  static Lockout l;
  return l;
}

// The pad, top row first: what each key types and the name of its button.
struct PadKey {
  gate::Key key;
  char digit;
  const char* name;
  const char* icon;  // a picture instead of a digit
};
// The order is the layout: BuildParentGate puts entry i in column i % 3 and row i / 3, so erase, 0
// and enter make up the bottom row. Moving an entry moves its key on the screen.
constexpr PadKey kPad[ParentGate::kKeys] = {
    {gate::Key::Digit, '1', "Key_1", nullptr}, {gate::Key::Digit, '2', "Key_2", nullptr},
    {gate::Key::Digit, '3', "Key_3", nullptr}, {gate::Key::Digit, '4', "Key_4", nullptr},
    {gate::Key::Digit, '5', "Key_5", nullptr}, {gate::Key::Digit, '6', "Key_6", nullptr},
    {gate::Key::Digit, '7', "Key_7", nullptr}, {gate::Key::Digit, '8', "Key_8", nullptr},
    {gate::Key::Digit, '9', "Key_9", nullptr}, {gate::Key::Erase, 0, "Key_Erase", "ui/icon_delete"},
    {gate::Key::Digit, '0', "Key_0", nullptr}, {gate::Key::Enter, 0, "Key_Enter", "ui/check"},
};

}  // namespace

// Seconds until the gate may be tried again, 0 when there is no wait. With until at 130 and the
// clock at 100 it gives 30. Should the clock restart at 2, the difference of 128 is cut down to
// the wait that belongs to the present count of wrong answers.
float ParentGate::LockedFor() {
  const Lockout& l = GateLockout();
  double left = l.until - Time::unscaledTime();
  // A clock that went back (a fresh engine) never leaves a wait longer than the longest one.
  return (float)std::clamp(left, 0.0, (double)gate::LockoutSeconds(l.wrong));
}

// Clears the count along with the end time, so the next wrong answer is treated as a first one.
void ParentGate::ResetLockout() { GateLockout() = Lockout{}; }

// Leaves one step on and switches the other two off. Update and Press read the gate's state from
// which step is active, so steps should be changed through here. A pointer that is none of the
// three hides them all.
void ParentGate::ShowStep(GameObject* step) {
  for (GameObject* s : {holdStep.Get(), questionStep.Get(), waitStep.Get()})
    if (s) s->SetActive(s == step);
}

// Opens the panel at the step that applies now. During a wait that is the clock, without the
// spoken prompt, so closing the gate and opening it again does not get past the wait. Otherwise it
// is the hold, starting from zero.
void ParentGate::ShowGate() {
  held = 0;
  if (GameObject* g = gateUI.Get()) g->SetActive(true);
  if (Image* f = holdFill.Get()) f->fillAmount = 0;
  if (LockedFor() > 0) {
    ShowStep(waitStep.Get());
    return;
  }
  ShowStep(holdStep.Get());
  // Said, for whoever cannot read the panel: a grown-up holds the lock; then the same in English.
  AudioClip cn = AudioClip::Load("audio/say/gate_cn");
  PlayClip(cn);
  // The English sentence is only scheduled here; Update plays it when the time comes. After a
  // Mandarin clip of 4 seconds it is due 4.3 seconds from now.
  englishAt = Time::unscaledTime() + cn.length + Layout::voiceGap;
}

void ParentGate::HideGate() {
  held = 0;
  // -1 stands for no sentence pending, which is why Update tests for englishAt >= 0.
  englishAt = -1;
  typed.clear();
  if (GameObject* g = gateUI.Get()) g->SetActive(false);
}

// Runs the two steps that depend on time, the wait and the hold; the question step moves on
// through Press. The wait returns early, so neither the hold nor the voice advances behind the
// clock.
void ParentGate::Update() {
  if (GameObject* w = waitStep.Get(); w && w->activeInHierarchy()) {
    float left = LockedFor(), whole = gate::LockoutSeconds(GateLockout().wrong);
    // The clock empties as the wait runs down: 12 seconds left of 30 fill 0.4 of it. The test on
    // whole avoids a division by zero.
    if (Image* f = waitFill.Get()) f->fillAmount = whole > 0 ? left / whole : 0;
    // Rounded up, so 0.2 seconds left still reads 1 and 0 does not show before the wait is over.
    if (Text* t = waitText.Get()) t->text = std::to_string((int)std::ceil(left));
    // The way back leads to the hold, not to the old sum: the lock has to be held again, and Ask
    // then makes a new sum.
    if (left <= 0) {
      held = 0;
      if (Image* f = holdFill.Get()) f->fillAmount = 0;
      ShowStep(holdStep.Get());
    }
    return;
  }
  GameObject* step = holdStep.Get();
  if (!step || !step->activeInHierarchy()) return;
  if (englishAt >= 0 && Time::unscaledTime() >= englishAt) {
    englishAt = -1;
    PlayClip(AudioClip::Load("audio/say/gate_en"));
  }
  // Letting go after 2.9 seconds puts held back to 0, so several short presses do not add up to
  // one long one.
  HoldButton* b = holdButton.Get();
  // Real seconds: a game left paused leaves the time scale at 0.
  held = b && b->held() ? held + Time::unscaledDeltaTime() : 0;
  if (Image* f = holdFill.Get()) f->fillAmount = std::min(1.f, held / kHoldSeconds);
  if (held >= kHoldSeconds) {
    // A hold can finish before the English sentence is due. Left pending, it would start out of
    // place when the hold step comes back after a wait.
    englishAt = -1;
    Ask();
  }
}

void ParentGate::Ask() {
  // The + 1 is for a range that leaves out its upper end: MakeSum's request for 3 to 9 is passed
  // on as 3 and 10, so that 9 can come up too.
  sum = gate::MakeSum([](int lo, int hi) { return Random::Range(lo, hi + 1); });
  typed.clear();
  if (Text* q = question.Get()) q->text = gate::Question(sum);
  if (Text* f = field.Get()) f->text = "";
  ShowStep(questionStep.Get());
}

// One entry point for the whole pad. It does nothing unless the question step is showing. Enter
// goes to Judge; digits and erase go through gate::Type, whose result replaces typed and is copied
// into the field.
void ParentGate::Press(gate::Key key, char digit) {
  GameObject* step = questionStep.Get();
  if (!step || !step->activeInHierarchy()) return;
  if (key == gate::Key::Enter) {
    Judge();
    return;
  }
  typed = gate::Type(typed, key, digit);
  if (Text* f = field.Get()) f->text = typed;
}

// Ends the question either way. A right answer clears the lockout, hides the panel and loads
// target. A wrong one starts a wait and drops what was typed; the same sum does not come back,
// since the next question is reached through the hold and Ask.
void ParentGate::Judge() {
  if (typed.empty()) return;  // nothing typed yet: an enter by mistake costs no wait
  Lockout& l = GateLockout();
  if (gate::Accepts(typed, sum)) {
    Debug::Log("家长验证通过");
    l = Lockout{};
    HideGate();
    SceneManager::LoadScene(target);
    return;
  }
  // The count goes up before the wait is looked up, so the first wrong answer asks for
  // LockoutSeconds(1). LockedFor caps with the same count, so the two must change together.
  ++l.wrong;
  float wait = gate::LockoutSeconds(l.wrong);
  l.until = Time::unscaledTime() + wait;
  Debug::Log("家长验证没有通过, 等 " + std::to_string((int)wait) + " 秒");
  typed.clear();
  ShowStep(waitStep.Get());
}

// Builds the opening button and the hidden panel with its three steps, then hands their parts to
// the gate. The ParentGate component goes on the canvas and not inside the panel, because the
// panel is switched off between uses while the button must still reach ShowGate.
void BuildParentGate(GameObject* canvas, Vector2 buttonPos, float buttonSize) {
  auto* gate = canvas->AddComponent<ParentGate>();
  Button* open = MakeIconButton(canvas, "ParentsButton", "ui/icon_lock", buttonPos, buttonSize, palette::ink);
  open->onClick.AddPersistentNoArgs(gate, &ParentGate::ShowGate);

  GameObject* ui = GameObject::CreateUI("ParentGate", canvas);
  ui->Stretch();
  ui->AddComponent<Image>(Sprite{}, palette::shade);
  GameObject* box = MakePanel(ui, "Content", {0, 0}, Layout::gatePanel, palette::paper);
  Button* close = MakeIconButton(box, "CloseButton", "ui/icon_close",
                                 {Layout::gatePanel.x / 2 - Layout::closeInset, Layout::gatePanel.y / 2 - Layout::closeInset},
                                 Layout::closeSide, palette::red);
  close->onClick.AddPersistentNoArgs(gate, &ParentGate::HideGate);

  // Step one: the lock, a finger on it, and the words for the grown-up.
  GameObject* hold = GameObject::CreateUI("Hold", box, {0, 0}, Layout::gatePanel);
  GameObject* ring = GameObject::CreateUI("Ring", hold, {0, 0}, {Layout::ringSide, Layout::ringSide});
  ring->AddComponent<Image>(Sprite::Load("ui/circle"), kGrid)->raycastTarget = false;
  GameObject* fill = GameObject::CreateUI("Fill", hold, {0, 0}, {Layout::ringSide, Layout::ringSide});
  auto* fillImg = fill->AddComponent<Image>(Sprite::Load("ui/circle"), palette::green);
  fillImg->raycastTarget = false;
  fillImg->fillAmount = 0;
  GameObject* lock = GameObject::CreateUI("Lock", hold, {0, 0}, {Layout::lockSide, Layout::lockSide});
  auto* lockImg = lock->AddComponent<Image>(Sprite::Load("ui/button_round"), palette::ink);
  auto* holdBtn = lock->AddComponent<HoldButton>();
  holdBtn->targetGraphic = lockImg;
  GameObject* icon = GameObject::CreateUI("Icon", lock, {0, 0}, {Layout::lockSide * 0.6f, Layout::lockSide * 0.6f});
  // The icon and the finger lie over the lock. With raycastTarget off they let a touch through to
  // the HoldButton beneath, so pressing right on a picture still counts as holding.
  icon->AddComponent<Image>(Sprite::Load("ui/icon_lock"))->raycastTarget = false;
  GameObject* finger = GameObject::CreateUI("Finger", hold, Layout::holdFingerPos, {Layout::holdFingerSide, Layout::holdFingerSide});
  finger->AddComponent<Image>(Sprite::Load("ui/finger"))->raycastTarget = false;
  MakeBoldLabel(hold, "Hint", "家长请按住锁 3 秒  Grown-ups: hold the lock for 3 seconds", Layout::holdHintPos,
                Layout::holdHintSize, Layout::hintFont, palette::ink);

  // Step two: the sum, what has been typed, and the pad.
  GameObject* ask = GameObject::CreateUI("Question", box, {0, 0}, Layout::gatePanel);
  GameObject* sumLabel = MakeBoldLabel(ask, "Sum", "", Layout::questionPos, Layout::questionSize, Layout::sumFont, palette::ink);
  GameObject* fieldBox = MakePanel(ask, "Field", Layout::fieldPos, Layout::fieldSize, Color::white());
  GameObject* fieldText = MakeBoldLabel(fieldBox, "Text", "", {0, 0}, Layout::fieldSize, Layout::fieldFont, palette::blueText);
  GameObject* pad = GameObject::CreateUI("Pad", ask, Layout::padPos, {3 * Layout::keyStep, 4 * Layout::keyStep});
  for (int i = 0; i < ParentGate::kKeys; ++i) {
    const PadKey& k = kPad[i];
    // Columns run from -1 to 1 and rows from 1.5 down to -1.5, which centres the pad on its
    // parent. Key 0 lands at (-158, 237) and key 11 at (158, -237).
    Vector2 pos{(i % 3 - 1) * Layout::keyStep, (1.5f - (float)(i / 3)) * Layout::keyStep};
    // The listener keeps a Ref and asks it at press time, so a press does nothing once the gate is
    // gone.
    Ref<ParentGate> g = gate;
    auto press = [g, k] {
      if (ParentGate* p = g.Get()) p->Press(k.key, k.digit);
    };
    Color c = k.key == gate::Key::Enter ? palette::green : k.key == gate::Key::Erase ? palette::orange : palette::blue;
    if (k.icon) {
      MakeIconButton(pad, k.name, k.icon, pos, Layout::keySide, c, press);
    } else {
      Button* b = MakeButton(pad, k.name, std::string(1, k.digit), pos, {Layout::keySide, Layout::keySide}, c, press);
      Text* t = b->gameObject()->Find("Text")->GetComponent<Text>();
      t->fontSize = Layout::keyFont;
      t->bold = true;
    }
  }

  // While shut: a clock that empties, with the seconds left.
  GameObject* wait = GameObject::CreateUI("Wait", box, {0, 0}, Layout::gatePanel);
  GameObject* waitRing = GameObject::CreateUI("Ring", wait, {0, 0}, {Layout::ringSide, Layout::ringSide});
  waitRing->AddComponent<Image>(Sprite::Load("ui/circle"), kGrid)->raycastTarget = false;
  GameObject* waitFill = GameObject::CreateUI("Clock", wait, {0, 0}, {Layout::ringSide, Layout::ringSide});
  auto* waitImg = waitFill->AddComponent<Image>(Sprite::Load("ui/circle"), palette::orange);
  waitImg->raycastTarget = false;
  GameObject* waitLabel = MakeBoldLabel(wait, "Seconds", "", Layout::waitTextPos, {Layout::ringSide, Layout::ringSide},
                                        Layout::sumFont, palette::ink);
  MakeBoldLabel(wait, "Hint", "请稍等再试  Wait, then try again", Layout::waitHintPos, Layout::holdHintSize,
                Layout::hintFont, palette::ink);

  // Update, Press and ShowStep work through these fields, and the shown methods test them for null
  // before use. A part left out here would therefore go missing without an error.
  gate->gateUI = ui;
  gate->holdStep = hold;
  gate->questionStep = ask;
  gate->waitStep = wait;
  gate->holdButton = holdBtn;
  gate->holdFill = fillImg;
  gate->question = sumLabel->GetComponent<Text>();
  gate->field = fieldText->GetComponent<Text>();
  gate->waitFill = waitImg;
  gate->waitText = waitLabel->GetComponent<Text>();
  // The hold step stays on inside a panel that is off. That start state hardly matters, as
  // ShowGate picks the step anew when the panel opens.
  ask->SetActive(false);
  wait->SetActive(false);
  ui->SetActive(false);
}

// ---------------------------------------------------------------- badge

void ChildBadge::Start() {
  ParentSettings::Apply();
  Show();
}

void ChildBadge::Show() {
  // With no current child the name is blank and the first avatar is shown; a child without a
  // picture gets that avatar too. The name is fitted to one line of 260 pixels with the label's
  // own size and weight.
  ResultStore& store = ResultStore::Get();
  auto c = store.Child(store.CurrentChild());
  if (Text* t = name.Get()) t->text = c ? FitName(c->name, Layout::badgeNameSize.x, t->fontSize, 1, t->bold) : "";
  if (Image* p = picture.Get()) p->sprite = Sprite::Load(c && !c->picture.empty() ? c->picture : kAvatars[0]);
}

// Passes the turn to the next child in the store's order, starting over after the last: with three
// children and the third one current, (2 + 1) % 3 = 0 picks the first. With fewer than two
// children a tap changes nothing.
void ChildBadge::NextChild() {
  ResultStore& store = ResultStore::Get();
  auto all = store.Children();
  if (all.size() < 2) return;
  int64_t now = store.CurrentChild();
  size_t i = 0;
  while (i < all.size() && all[i].id != now) ++i;
  store.SetCurrentChild(all[(i + 1) % all.size()].id);
  Debug::Log("轮到: " + store.Child(store.CurrentChild())->name);
  Show();
}

void BuildChildBadge(GameObject* canvas, Vector2 pos) {
  Button* b = MakeIconButton(canvas, "ChildBadge", "ui/button_round", pos, Layout::badgeSide, palette::paper);
  GameObject* go = b->gameObject();
  auto* badge = go->AddComponent<ChildBadge>();
  // The button's own icon serves as the child's picture, so Show swaps its sprite and no second
  // image is needed.
  GameObject* pic = go->Find("Icon");
  if (pic) badge->picture = pic->GetComponent<Image>();
  GameObject* name = MakeLabel(go, "Name", "", Layout::badgeNameOffset, Layout::badgeNameSize, Layout::smallFont, palette::ink);
  // Set on the label itself, because ChildBadge::Show reads the weight back from it when it
  // measures the name.
  name->GetComponent<Text>()->bold = true;
  badge->name = name->GetComponent<Text>();
  b->onClick.AddPersistentNoArgs(badge, &ChildBadge::NextChild);
}

// ---------------------------------------------------------------- corner

void CornerManager::Start() {
  ResultStore& store = ResultStore::Get();
  child = store.CurrentChild();
  // Set without notifying: these are the saved values being shown. The listeners would save them
  // again, and OnGentle would put a message in the status line as if a parent had just changed
  // something.
  if (Toggle* g = gentle.Get()) g->SetIsOnWithoutNotify(ParentSettings::GentleMode());
  if (Slider* v = volume.Get()) v->SetValueWithoutNotify(ParentSettings::Volume());
  Refresh();
}

// An id the store does not know is ignored and the old choice stays. A known one also becomes the
// store's current child, so the badge outside the corner shows the child last looked at here.
void CornerManager::SelectChild(int64_t id) {
  if (!ResultStore::Get().Child(id)) return;
  child = id;
  ResultStore::Get().SetCurrentChild(id);
  Refresh();
}

// The scene's name is the filter for the rows; the empty string belongs to the 全部 tab, which
// stands for no single game.
void CornerManager::SelectGame(const std::string& scene) {
  game = scene;
  Refresh();
}

// Redraws the page from child and game, so it must run after either changes. The filtered rows are
// fetched once and shared by the totals, the levels and the last games, which keeps those three in
// agreement.
void CornerManager::Refresh() {
  ResultStore& store = ResultStore::Get();
  auto rows = store.Rows(child, game);
  BuildChildren(true);
  if (GameObject* tabs = gameTabs.Get())
    for (int i = 0; i < tabs->childCount(); ++i) {
      GameObject* t = tabs->GetChild(i);
      // The tab is recognised by its object name, "Tab_All" or "Tab_" and the scene. BuildGameTabs
      // makes up the names by the same rule, so both places change together.
      bool chosen = t->name == "Tab_" + (game.empty() ? std::string("All") : game);
      if (auto* img = t->GetComponent<Image>()) img->color = chosen ? palette::purple : palette::paper;
      if (GameObject* label = t->Find("Text")) label->GetComponent<Text>()->color = chosen ? Color::white() : palette::ink;
    }
  BuildTotals(rows);
  BuildWeeks();
  BuildLevels(rows);
  BuildCalendar();
  BuildLastGames(rows);
}

// Builds the column anew: the children in the window, the add button if it is in sight, and the
// arrows when the list is paged. With keepChosen the window moves to show the chosen child.
// Scrolling passes false, as the window would otherwise be drawn back to that child.
void CornerManager::BuildChildren(bool keepChosen) {
  GameObject* list = childList.Get();
  if (!list) return;
  ClearChildren(list);
  auto all = ResultStore::Get().Children();
  const bool canAdd = (int)all.size() < ResultStore::kMaxChildren;
  // The add button counts as one more entry after the last child, so it can be scrolled to like a
  // row: 8 children make 9 entries. At kMaxChildren it drops out.
  const int entries = (int)all.size() + (canAdd ? 1 : 0);
  int chosen = -1;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].id == child) chosen = (int)i;
  childpages::Window w = childpages::Fit(entries, Layout::childSlots, childFirst, keepChosen ? chosen : -1);
  // Fit may have moved the window, for instance to reach the chosen child, so the place is stored
  // for the next rebuild and for ScrollChildren.
  childFirst = w.first;
  // Column positions are the screen's; the buttons sit in the backdrop's own frame.
  const Vector2 origin = Layout::childColumnPos;
  // Slot 0 of the pictures comes to x -850 + 770 = -80 and y 300 - 5 = 295 in the column's frame;
  // the slots after it follow 118 lower each time.
  auto slotPos = [&](int slot, float x) {
    return Vector2{x - origin.x, Layout::childTop - origin.y - Layout::childStep * (float)slot};
  };
  // The second bound matters when the window reaches the add button: that entry's index is
  // all.size(), one past the last child.
  for (int i = w.first; i < w.first + w.shown && i < (int)all.size(); ++i) {
    const ChildProfile& c = all[i];
    Button* b = MakeIconButton(list, "Child_" + std::to_string(i + 1), "ui/button_round", slotPos(i - w.first, Layout::childX),
                               Layout::childSide, c.id == child ? palette::yellow : palette::paper);
    GameObject* go = b->gameObject();
    if (GameObject* icon = go->Find("Icon"))
      icon->GetComponent<Image>()->sprite = Sprite::Load(c.picture.empty() ? kAvatars[0] : c.picture);
    GameObject* name = MakeLabel(go, "Name", FitName(c.name, Layout::childNameSize.x, Layout::labelFont, Layout::nameLines, false),
                                 Layout::childNameOffset, Layout::childNameSize, Layout::labelFont, palette::ink,
                                 TextAnchor::MiddleLeft);
    // The name takes a tap (it chooses the child) and a drag (it moves the column) as the picture does.
    name->GetComponent<Text>()->raycastTarget = true;
    Ref<CornerManager> self = this;
    // The id is copied because the list of children ends with this call, while the listener lives
    // on with the button.
    int64_t id = c.id;
    b->onClick.AddListener([self, id] {
      CornerManager* m = self.Get();
      if (!m) return;
      if (m->child == id) {
        // A second tap on the chosen child gives it the next picture.
        ResultStore& store = ResultStore::Get();
        auto ch = store.Child(id);
        // Finds the present picture's place so that the next one can follow, going round from 7 to
        // (7 + 1) % 8 = 0. A child without a picture is drawn with the first avatar; its search
        // ends at 8, and (8 + 1) % 8 = 1 gives the second, as one would expect from what is on the
        // screen.
        size_t k = 0;
        while (k < std::size(kAvatars) && ch && ch->picture != kAvatars[k]) ++k;
        if (ch) store.UpdateChild(id, ch->name, kAvatars[(k + 1) % std::size(kAvatars)]);
      }
      m->SelectChild(id);
    });
  }
  // Its index follows the last child's, so it takes the slot right below that child when the
  // window reaches so far.
  if (canAdd && w.InSight((int)all.size())) {
    Button* add = MakeIconButton(list, "AddChild", "ui/icon_plus", slotPos((int)all.size() - w.first, Layout::childX),
                                 Layout::childSide, palette::green);
    add->onClick.AddPersistentNoArgs(this, &CornerManager::ShowNameUI);
  }
  if (!w.paged) return;
  // The arrows' row: a window up, a window down, and where the window is.
  Ref<CornerManager> self = this;
  // One left-pointing icon serves both ways, turned by -90 for up and 90 for down. A tap moves by
  // w.shown, a whole window, and the arrow is disabled when nothing lies that way.
  auto arrow = [&](const char* name, const char* icon, float x, float turn, int by, bool can) {
    Button* b = MakeIconButton(list, name, icon, slotPos(w.shown, x), Layout::childSide, palette::blue, [self, by] {
      if (CornerManager* m = self.Get()) m->ScrollChildren(by);
    });
    if (GameObject* ic = b->gameObject()->Find("Icon")) ic->SetLocalEulerAngles({0, 0, turn});
    b->interactable = can;
  };
  arrow("ChildrenUp", "ui/icon_arrow_left", Layout::pagerUpX, -90, -w.shown, w.CanGoUp());
  arrow("ChildrenDown", "ui/icon_arrow_left", Layout::pagerDownX, 90, w.shown, w.CanGoDown(entries));
  // Kept to the number of children, so the add button is not counted. A window starting at index 5
  // with 5 rows out of 23 children reads "6–10 / 23".
  int last = std::min(w.first + w.shown, (int)all.size());
  // On a chip of its own: the garden behind the column is busy.
  GameObject* where = MakePanel(list, "Where", slotPos(w.shown, Layout::pagerLabelX), Layout::pagerLabelSize, palette::paper);
  MakeLabel(where, "Text", std::to_string(w.first + 1) + "–" + std::to_string(last) + " / " + std::to_string(all.size()),
            {0, 0}, Layout::pagerLabelSize, Layout::smallFont, palette::ink);
}

// Moves the window by rows, positive towards the later children; the arrows and the drag both come
// through here. The entries must be counted as in BuildChildren, or the two would disagree about
// where the list ends.
void CornerManager::ScrollChildren(int rows) {
  int children = (int)ResultStore::Get().Children().size();
  int entries = children + (children < ResultStore::kMaxChildren ? 1 : 0);  // and the add button
  // No chosen child is passed, so Fit gives the window as it now stands, ready to be moved.
  childpages::Window w = childpages::Fit(entries, Layout::childSlots, childFirst);
  int before = w.first;
  w = childpages::Scroll(w, entries, Layout::childSlots, rows);
  // At either end of the list the window stays put, and the rebuild is skipped.
  if (w.first == before) return;
  childFirst = w.first;
  BuildChildren(false);
}

// What was left over from the last drag is dropped, so a new one has to cover a full row before
// the list moves.
void ChildScroll::OnBeginDrag(PointerEventData&) { pulled_ = 0; }

void ChildScroll::OnDrag(PointerEventData& e) {
  // The number of screen pixels to one layout unit. Dividing by it makes the same finger movement
  // count alike on different displays: at 1.5 pixels a unit, 177 pixels are 118 units, one row. A
  // scale of 0 adds nothing instead of dividing by zero.
  float scale = gameObject()->lossyScale().y * Camera::main()->PixelsPerUnit();
  pulled_ += scale != 0 ? e.delta.y / scale : 0;
  // The list follows the finger: pulled up, the later children come into sight.
  while (std::fabs(pulled_) >= Layout::dragRow) {
    int rows = pulled_ > 0 ? 1 : -1;
    // Only whole rows are taken off and the rest is kept for the next event: a pull of 250 moves
    // two rows and leaves 250 - 236 = 14.
    pulled_ -= (float)rows * Layout::dragRow;
    if (CornerManager* m = manager.Get()) m->ScrollChildren(rows);
  }
}

void CornerManager::BuildTotals(const std::vector<ResultRow>& rows) {
  GameObject* box = totals.Get();
  if (!box) return;
  ClearChildren(box);
  int games = 0, stars = 0;
  float seconds = 0;
  std::map<std::string, int> days;
  for (const ResultRow& r : rows) {
    // The comparison adds 1 for a game and 0 for other kinds such as browsing, whose stars,
    // seconds and days still go into the sums below.
    games += r.kind == "game";
    stars += r.stars;
    seconds += r.seconds;
    // The map is there for its keys: three rows played on two different days leave two entries,
    // and days.size() is the figure shown.
    days[r.day]++;
  }
  const std::pair<const char*, std::string> items[] = {
      {"玩了几次 Games", std::to_string(games)},
      {"星星 Stars", std::to_string(stars)},
      {"分钟 Minutes", std::to_string(WholeSeconds(seconds) / 60)},
      {"天数 Days", std::to_string(days.size())},
  };
  for (size_t i = 0; i < std::size(items); ++i) {
    // Four cells are centred on the row at -562.5, -187.5, 187.5 and 562.5. A fifth item would
    // need another middle value than 1.5.
    Vector2 pos{(i - 1.5f) * Layout::totalStep, 0};
    GameObject* cell = MakePanel(box, "Total_" + std::to_string(i + 1), pos, Layout::totalSize);
    GameObject* v = MakeLabel(cell, "Value", items[i].second, {-100, 0}, {140, 80}, 52, palette::greenText);
    v->GetComponent<Text>()->bold = true;
    MakeLabel(cell, "Label", items[i].first, {70, 0}, {210, 80}, Layout::smallFont, kMuted, TextAnchor::MiddleLeft);
  }
}

void CornerManager::BuildLastGames(const std::vector<ResultRow>& rows) {
  GameObject* box = lastGames.Get();
  if (!box) return;
  ClearChildren(box);
  MakeLabel(box, "Title", "最近十次 Last ten", {0, Layout::lastSize.y / 2 - 20}, {Layout::lastSize.x, 40}, Layout::labelFont,
            palette::ink)
      ->GetComponent<Text>()->bold = true;
  if (rows.empty()) {
    MakeLabel(box, "Empty", "还没有玩过 No games yet", {0, 0}, {Layout::lastSize.x, 50}, Layout::labelFont, kMuted);
    return;
  }
  // Takes the first ten rows in the order they were given, so the store has to hand over the
  // newest first for the title to hold.
  for (size_t i = 0; i < rows.size() && i < 10; ++i) {
    const ResultRow& r = rows[i];
    // Leaves out the first five characters of the day, which in a year-month-day date are the year
    // and its dash. The day must have at least five characters, since substr throws when it starts
    // past the end.
    std::string line = r.day.substr(5) + "  " + GameName(r.game);
    if (r.kind == "browse")
      line += "  看了 " + std::to_string(r.cardsSeen) + " 张";
    else
      line += "  第" + std::to_string(r.level) + "关  " + std::string(r.stars, '*') + "  " + std::to_string(WholeSeconds(r.seconds)) + " 秒" +
              "  错 " + std::to_string(r.wrong);
    // Stars as the star glyph the font has.
    std::string shown;
    // Goes byte by byte. That leaves the Chinese text whole, because in UTF-8 the byte for '*'
    // does not occur inside a longer character.
    for (char ch : line) shown += ch == '*' ? "★" : std::string(1, ch);
    MakeLabel(box, "Row_" + std::to_string(i + 1), shown, {0, Layout::lastSize.y / 2 - 60 - Layout::lastRow * (float)i},
              {Layout::lastSize.x - 40, Layout::lastRow}, Layout::smallFont, palette::ink, TextAnchor::MiddleLeft);
  }
}

void CornerManager::ShowNameUI() {
  // The kept string is cleared along with the label: Update edits typedName and copies it to the
  // label, so old letters would come back with the first key.
  typedName.clear();
  if (Text* t = nameText.Get()) t->text = "";
  if (Text* h = nameHint.Get()) h->text = "";
  if (GameObject* p = nameUI.Get()) p->SetActive(true);
  Input::SetTextInput(true);
}

void CornerManager::HideNameUI() {
  if (GameObject* p = nameUI.Get()) p->SetActive(false);
  Input::SetTextInput(false);
}

void CornerManager::Update() {
  // Stands before the early return below, because the slider is used while the name panel is
  // closed.
  if (volumeToSave && !Pointer::Current().held) SaveVolume();
  GameObject* p = nameUI.Get();
  if (!p || !p->activeInHierarchy()) return;
  bool changed = false;
  if (!Input::inputString().empty()) {
    typedName += Input::inputString();
    changed = true;
  }
  // One backspace takes one character as a child sees it (a whole emoji, a letter and its accent).
  if (Input::GetKeyDown(KeyCode::Backspace) && !typedName.empty()) {
    typedName.resize(text::LastGraphemeStart(typedName));
    changed = true;
  }
  if (changed) {
    // What is shown is what will be kept: no stray bytes or control characters, never over the
    // limit, never half an emoji.
    typedName = text::CleanTyped(typedName, ResultStore::kMaxNameBytes, false);
    if (Text* t = nameText.Get()) t->text = typedName;
    if (Text* h = nameHint.Get()) h->text = "";
  }
  // Comes after the editing, so letters that arrive in the same frame as Return are part of the
  // name.
  if (Input::GetKeyDown(KeyCode::Return)) AddTypedChild();
}

// Tries to make a child of the typed name. Letters the font cannot draw and a name the store does
// not take both leave the panel open with a message, so the parent can correct it. On success the
// panel closes and the new child is chosen.
void CornerManager::AddTypedChild() {
  ResultStore& store = ResultStore::Get();
  // Boxes instead of letters help nobody: a name the font cannot show is asked for again.
  if (!text::Undrawable(text::CleanTyped(typedName, ResultStore::kMaxNameBytes), Text::CanDraw).empty()) {
    Debug::Log("名字里有显示不了的字");
    if (Text* h = nameHint.Get()) h->text = "有的字显示不了, 请换一个  Some letters cannot be shown: please use others";
    return;
  }
  // The first picture follows from how many children there are: the ninth finds 8 before it, and 8
  // % 8 = 0 starts the avatars over. An id of 0 means that nothing was added.
  int64_t id = store.AddChild(typedName, kAvatars[store.Children().size() % std::size(kAvatars)]);
  if (Text* s = status.Get()) s->text = id ? "加好了: " + store.Child(id)->name : "请先输入名字 Type a name first";
  if (!id) return;
  Debug::Log("新的孩子: " + store.Child(id)->name);
  HideNameUI();
  // Its Refresh brings the chosen child into the window, so the new row is in sight even in a long
  // list.
  SelectChild(id);
}

void CornerManager::Export() {
  // A tablet's app folder is read-only: the file goes where the app keeps its own, and the
  // screen says where. Elsewhere the data folder first, the persistent one if that fails.
  std::vector<std::string> folders = {Application::dataPath(), Application::persistentDataPath()};
  if (Application::isAndroid()) std::swap(folders[0], folders[1]);
  std::string path;
  bool ok = false;
  // The first folder that can be made and written ends the search. path then names the file that
  // was really written, which is what the log, the download and the status line need.
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    path = folder + "/sprout-results.csv";
    ok = Files::CreateDirectories(folder) && ResultStore::Get().ExportCsv(path);
    if (ok) break;
  }
  if (ok) {
    Debug::Log("成绩已导出: " + path);
    Files::OfferDownload(path);
  }
  if (Text* s = status.Get()) s->text = ok ? "已导出 Saved: " + path : "导出失败 Export failed";
}

void CornerManager::OnGentle(bool on) {
  ParentSettings::SetGentleMode(on);
  Debug::Log(on ? "温和模式: 开" : "温和模式: 关");
  if (Text* s = status.Get())
    s->text = on ? "温和模式: 不计时, 不数错, 玩完就有三颗星  Gentle: no clock, no wrong count, stars for finishing"
                 : "温和模式关了  Gentle mode off";
}

// A drag moves the volume every frame: it is heard at once and saved once the finger lets go.
void CornerManager::OnVolume(float v) {
  AudioListener::SetVolume(v);
  // Only marks the value as unsaved; Update calls SaveVolume in the first frame in which the
  // pointer is no longer held.
  volumeToSave = true;
}

// Without an unsaved change this returns at once, so calling it too often costs nothing. The value
// is read back from the listener, where OnVolume put it.
void CornerManager::SaveVolume() {
  if (!volumeToSave) return;
  volumeToSave = false;
  ParentSettings::SetVolume(AudioListener::volume());
}

// ---------------------------------------------------------------- scene

namespace {

GameObject* BuildCornerFrame(GameObject* canvas) {
  MakeHomeButton(canvas);
  GameObject* title = MakeLabel(canvas, "Title", "家长园地  Parents' corner", Layout::titlePos, Layout::titleSize,
                                Layout::titleFont, palette::greenText);
  title->GetComponent<Text>()->bold = true;
  GameObject* managerObj = GameObject::Create("CornerManager");
  (void)managerObj;
  return title;
}

void BuildChildColumn(GameObject* canvas, CornerManager* m) {
  // A drag that starts on a child's picture or name reaches the column's scroll.
  GameObject* list = GameObject::CreateUI("Children", canvas, Layout::childColumnPos, Layout::childColumnSize);
  // The scroll sits on the list and not on its rows. BuildChildren clears the rows whenever the
  // window moves, while the list and its pulled_ stay, so one drag can go on over several rows.
  list->AddComponent<ChildScroll>()->manager = m;
  m->childList = list;
}

void BuildGameTabs(GameObject* canvas, CornerManager* m) {
  GameObject* tabs = GameObject::CreateUI("GameTabs", canvas, Layout::tabsPos, {10 * Layout::tabStep, Layout::tabSize.y});
  // The empty scene comes first and makes the tab for all games; its object gets the name
  // "Tab_All" below.
  std::vector<CornerGame> all = {{"", "全部"}};
  for (const CornerGame& g : CornerGames()) all.push_back(g);
  for (size_t i = 0; i < all.size(); ++i) {
    std::string scene = all[i].scene;
    // Centres the tabs whatever their number: five of them stand at -300, -150, 0, 150 and 300.
    Vector2 pos{(i - (all.size() - 1) / 2.f) * Layout::tabStep, 0};
    Ref<CornerManager> self = m;
    MakeButton(tabs, "Tab_" + (scene.empty() ? std::string("All") : scene), all[i].name, pos, Layout::tabSize,
               palette::paper, [self, scene] {
                 if (CornerManager* c = self.Get()) c->SelectGame(scene);
               });
  }
  m->gameTabs = tabs;
}

// Puts up empty boxes and hands them to the manager. Refresh fills them, and does so again when
// another child or game is chosen, so nothing placed in them here would last.
void BuildCharts(GameObject* canvas, CornerManager* m) {
  m->totals = GameObject::CreateUI("Totals", canvas, Layout::totalsPos, {4 * Layout::totalStep, Layout::totalSize.y});
  m->weekChart = MakePanel(canvas, "WeekChart", Layout::weekPos, Layout::chartSize);
  m->levelChart = MakePanel(canvas, "LevelChart", Layout::levelPos, Layout::chartSize);
  m->calendar = MakePanel(canvas, "Calendar", Layout::calendarPos, {Layout::chartSize.x, Layout::lastSize.y});
  m->lastGames = MakePanel(canvas, "LastGames", Layout::lastPos, Layout::lastSize);
}

// Builds the row of settings and ties it to the manager. The controls start with stand-by values;
// CornerManager::Start puts in the saved ones.
void BuildSettings(GameObject* canvas, CornerManager* m) {
  Toggle* g = MakeToggle(canvas, "GentleMode", "温和模式", Layout::gentlePos, Layout::gentleSize, palette::green);
  AddToggleHint(g, "不计时 不数错");
  g->onValueChanged.AddPersistent(m, &CornerManager::OnGentle);
  m->gentle = g;
  // The volume: a speaker over a slider whose knob is big enough for a finger.
  GameObject* sl = GameObject::CreateUI("Volume", canvas, Layout::volumePos, Layout::volumeSize);
  sl->AddComponent<Image>(Sprite{}, Color::clear());  // the whole height takes the press
  auto* slider = sl->AddComponent<Slider>();
  GameObject* track = GameObject::CreateUI("Track", sl, {0, 0}, {Layout::volumeSize.x, 20});
  // The track, the fill, the knob and its icon take no touches, so a press anywhere on them goes
  // to the clear image behind, which belongs to the slider.
  track->AddComponent<Image>(Sprite::Sliced("ui/slider_track", 10), Color::white())->raycastTarget = false;
  GameObject* area = GameObject::CreateUI("FillArea", sl, {0, 0}, {Layout::volumeSize.x, 20});
  GameObject* fill = GameObject::CreateUI("Fill", area, {0, 0}, {Layout::volumeSize.x, 20});
  fill->AddComponent<Image>(Sprite::Sliced("ui/rounded", 10), palette::blue)->raycastTarget = false;
  GameObject* knob = GameObject::CreateUI("Handle", sl, {0, 0}, {Layout::volumeSize.y, Layout::volumeSize.y});
  knob->AddComponent<Image>(Sprite::Load("ui/slider_knob"))->raycastTarget = false;
  GameObject* icon = GameObject::CreateUI("Icon", knob, {0, 0}, {Layout::volumeSize.y * 0.5f, Layout::volumeSize.y * 0.5f});
  icon->AddComponent<Image>(Sprite::Load("ui/icon_speaker"), palette::blue)->raycastTarget = false;
  slider->fillRect = fill;
  slider->handleRect = knob;
  // Full volume is just what the knob shows until Start has set the saved value; without the
  // notification the sound itself is not changed.
  slider->SetValueWithoutNotify(1);
  slider->onValueChanged.AddPersistent(m, &CornerManager::OnVolume);
  m->volume = slider;
  Button* exportButton = MakeButton(canvas, "ExportButton", "导出 CSV", Layout::exportPos, Layout::exportSize, palette::orange);
  exportButton->onClick.AddPersistentNoArgs(m, &CornerManager::Export);
  AddButtonPicture(exportButton, "ui/icon_save");
  GameObject* status = MakeLabel(canvas, "Status", "", Layout::statusPos, {1500, 40}, Layout::smallFont, kMuted);
  m->status = status->GetComponent<Text>();
}

// Builds the panel for a new child's name. The text field is a plain label: the keys are read in
// CornerManager::Update, which writes the cleaned name into nameText and empties nameHint as soon
// as the name changes.
void BuildNamePanel(GameObject* canvas, CornerManager* m) {
  GameObject* ui = GameObject::CreateUI("NameUI", canvas);
  ui->Stretch();
  ui->AddComponent<Image>(Sprite{}, palette::shade);
  GameObject* box = MakePanel(ui, "Content", {0, 0}, Layout::namePanel);
  MakeLabel(box, "Prompt", "孩子的名字 The child's name", {0, 160}, {900, 60}, 40, palette::ink);
  GameObject* field = MakePanel(box, "Field", {0, 50}, {800, 110}, Color::white());
  GameObject* text = MakeLabel(field, "Text", "", {0, 0}, {760, 100}, 44, palette::ink);  // 48 bytes of Chinese fit one line
  m->nameText = text->GetComponent<Text>();
  m->nameHint = MakeBoldLabel(box, "Hint", "", Layout::nameHintPos, Layout::nameHintSize, Layout::smallFont, palette::redText)
                    ->GetComponent<Text>();
  BuildFieldLook(field, m->nameText.Get(), "在这里打字 Type here");
  // Wide enough that "取消 Cancel" stays on one line inside its pill.
  MakeButton(box, "OkButton", "好 OK", {-Layout::nameButtonX, Layout::nameButtonY}, Layout::nameButton, palette::green)
      ->onClick.AddPersistentNoArgs(m, &CornerManager::AddTypedChild);
  MakeButton(box, "CancelButton", "取消 Cancel", {Layout::nameButtonX, Layout::nameButtonY}, Layout::nameButton, palette::red)
      ->onClick.AddPersistentNoArgs(m, &CornerManager::HideNameUI);
  ui->SetActive(false);
  // ShowNameUI switches it on. Update takes its being active as the sign that typed keys belong to
  // the name, so it has to start hidden.
  m->nameUI = ui;
}

// When the results file could not be used the pages would only look empty: say why.
void BuildStoreNote(GameObject* canvas) {
  ResultStore& store = ResultStore::Get();
  std::string note;
  // The second case covers a spare file and a path that does not end in kFileName. The length is
  // compared first, because subtracting from a shorter path would wrap round to a huge offset and
  // compare would throw.
  if (!store.IsOpen())
    note = "成绩文件打不开, 现在玩的不会保存  The results file cannot be opened: games are not being saved";
  else if (store.usingFallback() || store.path().size() < std::strlen(ResultStore::kFileName) ||
           store.path().compare(store.path().size() - std::strlen(ResultStore::kFileName), std::string::npos,
                                ResultStore::kFileName) != 0)
    note = "成绩文件暂时不能用, 先记在备用文件里  The results file cannot be used now: games go to a spare file";
  // With the usual file in use no label is made and nothing is logged.
  if (note.empty()) return;
  Debug::Log("家长园地: " + note);
  MakeBoldLabel(canvas, "StoreNote", note, Layout::storeNotePos, Layout::storeNoteSize, Layout::smallFont, palette::redText);
}

}  // namespace

void BuildParentsCorner() {
  MakeBackground("bg/home");
  GameObject* canvas = Canvas::Create("Canvas");
  GameObject::Create("HomeManager")->AddComponent<HomeManager>();
  BuildCornerFrame(canvas);
  // Added before the parts, since most of the builders below take the manager to attach their
  // listeners and to store what they made. Start later fills the page through those fields, so a
  // builder left out leaves its part of the page empty.
  auto* m = canvas->AddComponent<CornerManager>();
  BuildChildColumn(canvas, m);
  BuildGameTabs(canvas, m);
  BuildCharts(canvas, m);
  BuildSettings(canvas, m);
  BuildCornerKnown(canvas);
  BuildNamePanel(canvas, m);
  BuildStoreNote(canvas);
  BuildClassPanel(canvas);
}

}  // namespace sprout
