// The Read game scene: settings panel, the card strip with its click areas and side masks,
// picture-style and idle-prompt toggles, the finger, message bar and pause screen.
#include <string>
#include <vector>

#include "ReadGame.h"
#include "common/Common.h"
#include "engine/Engine.h"

namespace sprout {

namespace {

// Everything a designer would tune, in one place. Screen pixels, origin bottom left.
struct Layout {
  float durationTime = 8;  // idle seconds before the finger and the question
  std::vector<std::string> backdrops{"bg/read", "bg/find", "bg/write"};
  std::vector<std::string> cardBacks{"ui/card_front", "ui/panel", "ui/rounded"};

  // The card template (scale 1 at the centre, 0.75 at the sides).
  Vector2 cardSize{560, 650};
  float sideScale = 0.75f;
  Vector2 picturePos{0, 85}, pictureSize{440, 440};
  Vector2 textGroupPos{0, -222}, textGroupSize{540, 190};
  float zhY = 36, enY = -44;
  int zhFont = 72, enFont = 46;
  Vector2 enButtonPos{222, 268};
  float enButtonSize = 88;
  Color zhColor = palette::ink;
  Color enColor = Color::Hex(0x2E86DE);

  // The stage behind the centre card, the masks and click areas over the side cards.
  Vector2 halo{960, 600}, haloSize{640, 700};
  Color haloColor{1, 1, 1, 0.45f};
  Rect leftSide{0, 230, 330, 740};
  Rect rightSide{1590, 230, 330, 740};
  float arrowInset = 112;  // arrow centre from the screen edge
  float arrowSize = 140;
  float arrowY = 600;

  // The bottom row.
  Vector2 stylePos{560, 112};
  float styleChip = 118, styleStep = 138;
  Vector2 tipsPos{1370, 112};
  float tipsSize = 118;
  Vector2 counterPos{1610, 112};
  float fingerX = 960;
  Vector2 fingerSize{170, 170};

  // The settings panel, relative to its centre.
  Vector2 panelSize{1600, 880};
  float labelX = -670;
  float firstColumn = -446, columnStep = 268;
  Vector2 chipSize{250, 84};
  float titleY = 384, typeY1 = 268, typeY2 = 170, hideY = 58, playY = -54, langY = -166, startY = -336;
  std::vector<TypeElement> types{TypeElement::Num,     TypeElement::Animal,     TypeElement::Word,
                                 TypeElement::Vegetable, TypeElement::Transport, TypeElement::Clothes,
                                 TypeElement::Article,   TypeElement::Appliances, TypeElement::Fruit,
                                 TypeElement::People};
  TypeElement startType = TypeElement::Animal;
  std::vector<int> hideTimes{0, 5, 10, 15, 30};
  int startHideTag = 1;  // 0 s
  Color langColor{0.28627452f, 0.6901961f, 1, 1};
};

const Layout& L() {
  static const Layout l;
  return l;
}

GameObject* ScreenRectUI(GameObject* parent, const std::string& name, Rect r) {
  GameObject* g = GameObject::CreateUI(name, parent, {}, r.size());
  g->SetAnchors({0, 0}, {0, 0});
  g->SetAnchoredPosition(r.center());
  return g;
}

Image* AddImage(GameObject* g, const Sprite& s, Color c, bool raycast = false, bool aspect = false) {
  auto* img = g->AddComponent<Image>(s, c);
  img->raycastTarget = raycast;
  img->preserveAspect = aspect;
  return img;
}

Text* Bold(GameObject* label) {
  Text* t = label->GetComponent<Text>();
  t->bold = true;
  return t;
}

// ---------------------------------------------------------------- the card template

GameObject* BuildCardTemplate() {
  const Layout& l = L();
  GameObject* t = MakeTemplate("Card");
  t->MakeRect();
  t->SetAnchors({0, 0}, {0, 0});
  t->SetSizeDelta(l.cardSize);
  t->SetLocalScale({l.sideScale, l.sideScale, 1});
  Image* face = AddImage(t, Sprite::Sliced("ui/card_front", 64), Color::white(), true);
  auto* display = t->AddComponent<CardDisplay>();
  auto* control = t->AddComponent<CardControl>();
  auto* button = t->AddComponent<Button>();
  button->targetGraphic = face;
  button->disabledColor = Color::white();  // resting after a tap looks the same
  button->onClick.AddPersistent(control, &CardControl::PlayZhAudio);

  GameObject* content = GameObject::CreateUI("Content", t, l.picturePos, l.pictureSize);
  GameObject* img = GameObject::CreateUI("Image", content);
  img->Stretch();
  display->cardImg = AddImage(img, Sprite{}, Color::white(), false, true);

  GameObject* texts = GameObject::CreateUI("TextGroup", t, l.textGroupPos, l.textGroupSize);
  GameObject* zh = MakeLabel(texts, "Zh", "", {0, l.zhY}, {l.textGroupSize.x, 96}, l.zhFont, l.zhColor);
  display->name = Bold(zh);
  GameObject* en = MakeLabel(texts, "En", "", {0, l.enY}, {l.textGroupSize.x, 70}, l.enFont, l.enColor);
  display->nameEn = Bold(en);

  Button* enButton = MakeIconButton(t, "En", "ui/icon_speaker", l.enButtonPos, l.enButtonSize, l.enColor);
  enButton->onClick.AddPersistent(control, &CardControl::PlayEnTextAudio);
  return t;
}

// ---------------------------------------------------------------- stage

// A click area over one side: a transparent strip that takes taps, with an arrow button look.
GameObject* BuildClickArea(GameObject* stage, const std::string& name, Rect side, bool right) {
  const Layout& l = L();
  GameObject* area = ScreenRectUI(stage, name, side);
  AddImage(area, Sprite{}, Color::clear(), true);
  float x = right ? side.width - l.arrowInset : l.arrowInset;
  GameObject* arrow = GameObject::CreateUI("Arrow", area, {x - side.width / 2, l.arrowY - side.center().y},
                                           {l.arrowSize, l.arrowSize});
  Image* disc = AddImage(arrow, Sprite::Load("ui/button_round"), right ? palette::green : palette::orange);
  GameObject* icon = GameObject::CreateUI("Icon", arrow, {}, {l.arrowSize * 0.56f, l.arrowSize * 0.56f});
  AddImage(icon, Sprite::Load(right ? "ui/icon_arrow_right" : "ui/icon_arrow_left"), Color::white(), false, true);
  auto* cc = area->AddComponent<CardControl>();
  auto* b = area->AddComponent<Button>();
  b->targetGraphic = disc;
  Ref<CardControl> ref(cc);
  std::string dir = right ? "right" : "left";
  b->onClick.AddListener([ref, dir] {
    if (CardControl* c = ref.Get()) c->GoToMove(dir);
  });
  return area;
}

// A side mask shows its own strip of the backdrop, so the neighbour card seems to be gone.
GameObject* BuildMask(GameObject* stage, const std::string& name, const std::string& bgName, Rect side,
                      const std::string& backdrop) {
  GameObject* mask = ScreenRectUI(stage, name, side);
  GameObject* bg = GameObject::CreateUI(bgName, mask);
  bg->Stretch();
  Sprite s = Sprite::Load(backdrop);
  s.uv = Rect(side.x / 1920.f, side.y / 1080.f, side.width / 1920.f, side.height / 1080.f);
  AddImage(bg, s, Color::white(), true);  // takes the taps meant for the hidden card
  mask->SetActive(false);
  return mask;
}

// ---------------------------------------------------------------- bottom row

Toggle* StyleChip(GameObject* group, int i, Vector2 pos, float size, ToggleGroup* tg) {
  GameObject* g = GameObject::CreateUI("Style_" + std::to_string(i + 1), group, pos, {size, size});
  Image* chip = AddImage(g, Sprite::Sliced("ui/rounded", 24), Color::white(), true);
  GameObject* ring = GameObject::CreateUI("Checkmark", g);
  ring->Stretch(-7, -7, -7, -7);
  Image* ringImg = AddImage(ring, Sprite::Sliced("ui/rounded", 24), palette::blue);
  ring->SetAsFirstSibling();
  GameObject* face = GameObject::CreateUI("Face", g);
  face->Stretch();
  AddImage(face, Sprite::Sliced("ui/rounded", 24), Color::white());
  GameObject* thumb = GameObject::CreateUI("Thumb", g);
  thumb->Stretch(12, 12, 12, 12);
  AddImage(thumb, Sprite{}, Color::clear(), false, true);
  GameObject* badge = GameObject::CreateUI("Badge", g, {size / 2 - 12, -size / 2 + 12}, {40, 40});
  AddImage(badge, Sprite::Load("ui/circle"), palette::blue);
  MakeLabel(badge, "Label", std::to_string(i + 1), {}, {40, 40}, 26, Color::white())->GetComponent<Text>()->bold = true;
  chip->color = Color::clear();
  auto* t = g->AddComponent<Toggle>();
  t->targetGraphic = chip;
  t->graphic = ringImg;
  t->group = tg;
  t->SetIsOnWithoutNotify(i == 0);
  return t;
}

// A language switch: blue outline and label while off, filled blue with a white label while on.
Toggle* LanguageChip(GameObject* parent, const std::string& name, const std::string& label, Vector2 pos, Vector2 size,
                     Color color) {
  GameObject* g = GameObject::CreateUI(name, parent, pos, size);
  Image* border = AddImage(g, Sprite::Sliced("ui/rounded", 24), color, true);
  GameObject* face = GameObject::CreateUI("Face", g);
  face->Stretch(4, 4, 4, 4);
  AddImage(face, Sprite::Sliced("ui/rounded", 22), Color::white());
  GameObject* fill = GameObject::CreateUI("Checkmark", g);
  fill->Stretch();
  Image* fillImg = AddImage(fill, Sprite::Sliced("ui/rounded", 24), color);
  Bold(MakeLabel(g, "Label", label, {}, size, 40, color));
  auto* t = g->AddComponent<Toggle>();
  t->targetGraphic = border;
  t->graphic = fillImg;
  t->SetIsOnWithoutNotify(true);
  return t;
}

struct Panel {
  GameObject* root;
  GameObject* typeGroup;
  GameObject* hideTimeGroup;
  GameObject* ranSeq;
  GameObject* cardFix;
  GameObject* lang[4];
  Button* start;
  Button* close;
};

Panel BuildSetUpPanel(GameObject* canvas) {
  const Layout& l = L();
  Panel p{};
  p.root = MakePanel(canvas, "SetUpPanel", {0, -30}, l.panelSize, palette::paper);
  Bold(MakeLabel(p.root, "Title", "认读卡片", {0, l.titleY}, {900, 80}, 56, palette::orange));
  auto title = [&](const std::string& name, const std::string& text, float y) {
    Bold(MakeLabel(p.root, name, text, {l.labelX, y}, {200, 80}, 40, palette::ink));
  };
  auto column = [&](int i) { return l.firstColumn + i * l.columnStep; };

  title("TypeTitle", "类别", l.typeY1);
  p.typeGroup = GameObject::CreateUI("TypeGroup", p.root, {0, (l.typeY1 + l.typeY2) / 2}, {1400, 200});
  auto* types = p.typeGroup->AddComponent<ToggleGroup>();
  for (int i = 0; i < (int)l.types.size(); ++i) {
    TypeElement te = l.types[i];
    float y = (i < 5 ? l.typeY1 : l.typeY2) - (l.typeY1 + l.typeY2) / 2;
    Toggle* t = MakeToggle(p.typeGroup, "Type_" + TypeName(te), ReadGameManager::TypeLabel(TypeName(te)),
                           {column(i % 5), y}, l.chipSize, palette::orange, te == l.startType);
    t->gameObject()->AddComponent<GameTypeElement>(te);
    t->group = types;
  }

  title("HideTitle", "遮挡时间", l.hideY);
  p.hideTimeGroup = GameObject::CreateUI("HideTimeGroup", p.root, {0, l.hideY}, {1400, 90});
  auto* hides = p.hideTimeGroup->AddComponent<ToggleGroup>();
  for (int i = 0; i < (int)l.hideTimes.size(); ++i) {
    int tag = i + 1;
    std::string text = l.hideTimes[i] == 0 ? "不遮挡" : std::to_string(l.hideTimes[i]) + " 秒";
    Toggle* t = MakeToggle(p.hideTimeGroup, "Hide_" + std::to_string(l.hideTimes[i]), text, {column(i), 0},
                           l.chipSize, palette::purple, tag == l.startHideTag);
    t->gameObject()->AddComponent<CountControlElement>(tag);
    t->group = hides;
  }

  title("PlayTitle", "玩法", l.playY);
  p.ranSeq = MakeToggle(p.root, "RanSeq", "随机顺序", {column(0) + 20, l.playY}, {290, 84}, palette::green, false)
                 ->gameObject();
  p.cardFix = MakeToggle(p.root, "CardFix", "换卡后回到第一种画风", {column(2) - 30, l.playY}, {520, 84},
                         palette::green, false)
                  ->gameObject();

  title("LangTitle", "语言", l.langY);
  const char* langNames[4] = {"ShowZh", "ShowEn", "ShowZhAudio", "ShowEnAudio"};
  const char* langLabels[4] = {"显示中文", "显示英文", "中文发音", "英文发音"};
  for (int i = 0; i < 4; ++i)
    p.lang[i] = LanguageChip(p.root, langNames[i], langLabels[i], {-400 + i * 335.f, l.langY}, {300, 84}, l.langColor)
                    ->gameObject();

  p.start = MakeButton(p.root, "StartButton", "开始", {0, l.startY}, {340, 112}, palette::green);
  p.close = MakeButton(p.root, "CloseButton", "继续", {420, l.startY}, {260, 100}, palette::blue);
  p.close->gameObject()->SetActive(false);
  return p;
}

GameObject* BuildPauseUI(GameObject* canvas) {
  GameObject* pause = GameObject::CreateUI("PauseUI", canvas);
  pause->Stretch();
  pause->AddComponent<Image>(Sprite{}, palette::shade);  // nothing behind reacts while paused
  GameObject* box = MakePanel(pause, "Box", {0, 20}, {720, 420}, palette::paper);
  Bold(MakeLabel(box, "Title", "休息一下", {0, 100}, {600, 100}, 64, palette::blue));
  MakeIconButton(box, "ContinueButton", "ui/icon_continue", {0, -70}, 150, palette::green, [] {
    if (auto* m = ReadGameManager::instance()) m->GameContinue();
  });
  pause->SetActive(false);
  return pause;
}

}  // namespace

void BuildReadScene() {
    const Layout& l = L();
    CreateContentBanks();
    GameObject* backdrop = MakeBackground(l.backdrops[0]);

    GameObject* managerObj = GameObject::Create("ReadGameManager");
    managerObj->AddComponent<CardData>();
    auto* m = managerObj->AddComponent<ReadGameManager>();
    auto* ran = managerObj->AddComponent<SetGameRan>();
    auto* btnFun = managerObj->AddComponent<SetBtnFun>();
    m->durationTime = l.durationTime;
    m->cardProfab = BuildCardTemplate();
    for (auto& b : l.backdrops) ran->bgs.push_back(Sprite::Load(b));
    for (auto& c : l.cardBacks) ran->bg_cards.push_back(Sprite::Sliced(c, 64));
    ran->background = backdrop->Find("Image");

    GameObject* canvas = Canvas::Create("Canvas");

    // The stage: a halo behind the centre card, the strip, the masks, the click areas.
    GameObject* stage = GameObject::CreateUI("Stage", canvas);
    stage->Stretch();
    GameObject* halo = ScreenRectUI(stage, "CardBg", Rect(l.halo.x - l.haloSize.x / 2, l.halo.y - l.haloSize.y / 2,
                                                          l.haloSize.x, l.haloSize.y));
    AddImage(halo, Sprite::Sliced(l.cardBacks[0], 64), l.haloColor);
    ran->card = halo;
    GameObject* strip = GameObject::CreateUI("CardGroup", stage);
    strip->Stretch();
    m->parent = strip;
    m->LiftMask = BuildMask(stage, "LiftMask", "LiftBG", l.leftSide, l.backdrops[0]);
    m->RightMask = BuildMask(stage, "RightMask", "RightBG", l.rightSide, l.backdrops[0]);
    ran->LiftBG = m->LiftMask->Find("LiftBG");
    ran->RightBG = m->RightMask->Find("RightBG");
    BuildClickArea(stage, "ClickImg_Lift", l.leftSide, false);
    BuildClickArea(stage, "ClickImg_Right", l.rightSide, true);

    // Picture styles: three chips showing the current card's three drawings.
    GameObject* styles = ScreenRectUI(canvas, "ToggleImgBtn",
                                      Rect(l.stylePos.x - 1.5f * l.styleStep, l.stylePos.y - l.styleChip / 2,
                                           3 * l.styleStep, l.styleChip));
    auto* styleGroup = styles->AddComponent<ToggleGroup>();
    Ref<ReadGameManager> mgr(m);
    for (int i = 0; i < 3; ++i) {
      Toggle* t = StyleChip(styles, i, {(i - 1) * l.styleStep, 0}, l.styleChip, styleGroup);
      t->onValueChanged.AddListener([mgr](bool) {
        if (ReadGameManager* g = mgr.Get()) g->ToggleImg();
      });
    }
    styles->SetActive(false);
    m->toggleImgBtn = styles;

    // The idle-prompt switch: a yellow disc with the tips icon; plain white while off.
    GameObject* tips = ScreenRectUI(canvas, "BtnTipsAudio", Rect(l.tipsPos.x - l.tipsSize / 2, l.tipsPos.y - l.tipsSize / 2,
                                                                l.tipsSize, l.tipsSize));
    Image* tipsDisc = AddImage(tips, Sprite::Load("ui/button_round"), palette::yellow, true);
    GameObject* tipsBg = GameObject::CreateUI("Background", tips, {}, {l.tipsSize, l.tipsSize});
    AddImage(tipsBg, Sprite::Load("ui/button_round"), Color(1, 1, 1, 0));
    GameObject* tipsIcon = GameObject::CreateUI("Icon", tips, {}, {l.tipsSize * 0.56f, l.tipsSize * 0.56f});
    AddImage(tipsIcon, Sprite::Load("ui/icon_tips"), palette::ink, false, true);
    auto* tipsToggle = tips->AddComponent<Toggle>();
    tipsToggle->targetGraphic = tipsDisc;
    tipsToggle->SetIsOnWithoutNotify(true);
    tipsToggle->onValueChanged.AddListener([mgr](bool) {
      if (ReadGameManager* g = mgr.Get()) g->OnToggleTipsAudio();
    });
    tips->SetActive(false);
    m->btnTipsAudio = tips;

    GameObject* counter = MakeLabel(canvas, "Counter", "", {}, {220, 70}, 40, palette::ink);
    counter->SetAnchors({0, 0}, {0, 0});
    counter->SetAnchoredPosition(l.counterPos);
    m->counter = Bold(counter);

    GameObject* finger = GameObject::CreateUI("Figger", canvas, {}, l.fingerSize);
    finger->SetAnchors({0, 0}, {0, 0});
    finger->SetAnchoredPosition({l.fingerX, -(1080 * 0.12f)});
    AddImage(finger, Sprite::Load("ui/finger"), Color(1, 1, 1, 0), false, true);
    m->Figger = finger;

    // The message bar: the type, the current card's name, the time.
    GameObject* bar = BuildMessageBar(canvas);
    bar->SetSizeDelta({1320, 104});
    struct Piece {
      const char* name;
      const char* text;
      float x, w;
    };
    for (Piece p : {Piece{"LevelTitle", "类别: ", -500, 140}, Piece{"Level", "", -290, 260},
                    Piece{"WrongTitle", "名称: ", -90, 140}, Piece{"Wrong", "", 135, 290},
                    Piece{"TimeTitle", "时间: ", 320, 120}, Piece{"Time", "00 : 00 : 00", 510, 260}})
      if (GameObject* g = bar->Find(p.name)) {
        g->SetAnchoredPosition({p.x, 0});
        g->SetSizeDelta({p.w, 104});
        Text* t = g->GetComponent<Text>();
        t->text = p.text;
        if (std::string(p.name) == "Level" || std::string(p.name) == "Wrong") t->alignment = TextAnchor::MiddleLeft;
      }
    if (GameObject* unit = bar->Find("WrongUnit")) unit->SetActive(false);
    if (GameObject* g = bar->Find("Wrong")) g->GetComponent<Text>()->color = palette::green;
    m->messageUI = bar;

    // Pause and the way back to the settings, top right.
    GameObject* hud = GameObject::CreateUI("Hud", canvas);
    hud->Stretch();
    hud->AddComponent<Image>(Sprite{}, Color::clear())->raycastTarget = false;
    Button* pause = MakeIconButton(hud, "PauseButton", "ui/icon_pause", {}, 112, palette::blue, [] {
      if (auto* g = ReadGameManager::instance()) g->GamePause();
    });
    Button* setUp = MakeIconButton(hud, "SetUpButton", "ui/icon_filter", {}, 112, palette::purple, [] {
      if (auto* g = ReadGameManager::instance()) g->ShowSetUp();
    });
    for (auto [b, x] : {std::pair{pause, -84.f}, {setUp, -220.f}}) {
      b->gameObject()->SetAnchors({1, 1}, {1, 1});
      b->gameObject()->SetAnchoredPosition({x, -74});
    }
    hud->SetActive(false);
    m->hud = hud;

    GameObject* shade = GameObject::CreateUI("PanelShade", canvas);
    shade->Stretch();
    shade->AddComponent<Image>(Sprite{}, palette::shade);
    shade->SetActive(false);
    m->panelShade = shade;
    Panel panel = BuildSetUpPanel(canvas);
    panel.root->AddComponent<CanvasGroup>();
    m->setUpPanel = panel.root;
    ran->typeGroup = panel.typeGroup;
    ran->hideTimeGroup = panel.hideTimeGroup;
    ran->ranSeq = panel.ranSeq;
    ran->isShowCardFixGroup = panel.cardFix;
    ran->showZh = panel.lang[0];
    ran->showEn = panel.lang[1];
    ran->showZhAudio = panel.lang[2];
    ran->showEnAudio = panel.lang[3];
    m->typeGroup = panel.typeGroup;
    btnFun->showZhText = panel.lang[0];
    btnFun->showEnText = panel.lang[1];
    btnFun->showZhAudio = panel.lang[2];
    btnFun->showEnAudio = panel.lang[3];
    Ref<SetBtnFun> fun(btnFun);
    void (SetBtnFun::*colours[4])(bool) = {&SetBtnFun::SetShowZhTextColor, &SetBtnFun::SetShowEnTextColor,
                                          &SetBtnFun::SetShowZhAudioColor, &SetBtnFun::SetShowEnAudioColor};
    for (int i = 0; i < 4; ++i) {
      auto fn = colours[i];
      panel.lang[i]->GetComponent<Toggle>()->onValueChanged.AddListener([fun, fn](bool on) {
        if (SetBtnFun* f = fun.Get()) (f->*fn)(on);
      });
    }
    panel.start->onClick.AddListener([mgr] {
      if (ReadGameManager* g = mgr.Get()) g->StartGame();
    });
    panel.close->onClick.AddListener([mgr] {
      if (ReadGameManager* g = mgr.Get()) g->HideSetUp();
    });

    m->pauseUI = BuildPauseUI(canvas);
    MakeHomeButton(canvas);
}

}  // namespace sprout
