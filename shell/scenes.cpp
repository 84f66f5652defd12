// The intro scene and the home page.
#include "Corner.h"
#include "Shell.h"
#include "Today.h"

namespace sprout {

namespace {

// Everything tunable about the two screens, in one place. Screen pixels from the canvas centre.
struct Layout {
  // The title, top left.
  static constexpr Vector2 titlePos{-560, 440}, titleSize{640, 120};
  static constexpr int titleFont = 84;
  static constexpr Vector2 titleEnBelow{0, -72}, titleEnSize{640, 50};
  static constexpr int titleEnFont = 34;
  // The strip of tiles and its arrows.
  static constexpr Vector2 stripPos{0, -50};
  // Five tiles a page and not a sliver of the sixth (padding, five tiles and four gaps, padding):
  // the strip snaps to its two ends, so with nine tiles the middle one is whole at both.
  static constexpr Vector2 stripSize{1610, 600};
  static constexpr float tileSpacing = 30;
  static constexpr float stripPadding = 20;
  static constexpr float arrowX = 884;
  static constexpr float roundButton = 112;
  static constexpr Vector2 emptyHintSize{760, 150}, emptyHintTextSize{720, 120};
  static constexpr int emptyHintFont = 40;
  // One tile: the picture, the names, the ability chips along the top (drawn at 350 x 480, scaled).
  static constexpr float k = 290.f / 350.f;
  static constexpr Vector2 tileSize{350 * k, 480 * k};
  static constexpr float tileBorder = 48;
  static constexpr Vector2 picturePos{0, 60 * k}, pictureSize{300 * k, 300 * k};
  static constexpr Vector2 namePos{0, -135 * k}, nameSize{320 * k, 70 * k};
  static constexpr int nameFont = (int)(54 * k);
  static constexpr Vector2 nameEnPos{0, -188 * k}, nameEnSize{320 * k, 40 * k};
  static constexpr int nameEnFont = (int)(30 * k);
  static constexpr Vector2 abilityPos{-95 * k, 205 * k}, abilitySize{140 * k, 54 * k};
  static constexpr float abilityStep = 150 * k;  // a second ability's chip beside the first
  static constexpr int abilityFont = (int)(30 * k);
  static constexpr float chipBorder = 56;  // the pill's round ends, in texture pixels
  // The filter button, top right, and its drop-down list.
  static constexpr Vector2 filterPos{520, 440};
  static constexpr Vector2 filterSize{330, 104};
  static constexpr float filterTextLeft = 100, filterTextRight = 20;  // room for the icon
  static constexpr float filterIconX = 62;                            // from the button's left edge
  static constexpr Vector2 filterIconSize{60, 60};
  static constexpr Color menuShade{0, 0, 0, 0.12f};
  static constexpr float menuItemHeight = 98;
  static constexpr float menuWidth = 330;
  static constexpr float menuPadding = 12;  // above and below the items, and between the list and the button
  static constexpr float menuItemInsetX = 36, menuItemGap = 12;
  // The parents' instructions.
  static constexpr Vector2 helpPos{800, 440};
  static constexpr Vector2 instructionSize{1400, 780};
  static constexpr Vector2 instructionTitlePos{0, 315}, instructionTitleSize{800, 90};
  static constexpr int instructionTitleFont = 60;
  static constexpr Vector2 instructionIntroPos{0, 240}, instructionIntroSize{1260, 50};
  static constexpr int instructionFont = 32;
  static constexpr float lineTopY = 170, lineStep = 60;
  static constexpr float lineChipX = -570;
  static constexpr Vector2 lineChipSize{120, 48};
  static constexpr int lineChipFont = 28;
  static constexpr float lineTextX = 90;
  static constexpr Vector2 lineTextSize{1160, 56};
  static constexpr float closeInset = 40;  // the close button's centre from the box's corner
  static constexpr float closeButton = 100;
  // Whose turn it is, beside the title; the parents' lock in the bottom-left corner.
  static constexpr Vector2 badgePos{120, 440};
  static constexpr Vector2 todayPos{0, -448};  // under the tiles, the biggest thing a child can press
  static constexpr Vector2 parentsPos{-860, -470};
  static constexpr float parentsButton = 90;
};

const Color kNameEnColor = palette::mutedText;

// The labels of the filter, indexed by the ability's value.
const std::vector<std::string> kTypeLabels = {"全部", "认知", "专注", "记忆", "逻辑", "情绪", "语言"};
// These only name the menu items' objects and are not shown on screen. They follow the same order
// as the labels above.
const char* kTypeNamesEn[] = {"All", "Cognition", "Attentive", "Memory", "Logic", "Emotion", "Language"};

Color AbilityColor(GameType t) {
  switch (t) {
    case GameType::Cognition: return palette::green;
    case GameType::Attentive: return palette::orange;
    case GameType::Memory: return palette::purple;
    case GameType::Logic: return palette::blue;
    case GameType::Emotion: return palette::pink;
    case GameType::Language: return palette::red;
    // The "all" item of the filter menu takes this colour, as it stands for no single ability.
    default: return palette::ink;
  }
}

// The chips' fill: the ability's colour deep enough for white text.
Color AbilityChipColor(GameType t) {
  switch (t) {
    case GameType::Cognition: return palette::greenText;
    case GameType::Attentive: return palette::orangeText;
    case GameType::Memory: return palette::purpleText;
    case GameType::Logic: return palette::blueText;
    case GameType::Emotion: return palette::pinkText;
    case GameType::Language: return palette::redText;
    default: return palette::ink;
  }
}

void BuildIntro() {
  MakeBackground("bg/intro");
  GameObject* canvas = Canvas::Create("Canvas");
  GameObject* video = GameObject::CreateUI("Video", canvas);
  video->Stretch();
  video->AddComponent<RawImage>()->raycastTarget = false;
  auto* player = video->AddComponent<VideoPlayer>();
  player->url = "video/intro.mp4";
  auto* movie = canvas->AddComponent<LoginMovie>();
  // LoginMovie watches this player to learn when the intro is over, then loads the home page.
  movie->loginVideo = player;
}

// A pill of an ability's colour with its name.
GameObject* AbilityChip(GameObject* parent, const std::string& name, GameType type, Vector2 pos, Vector2 size,
                        int fontSize) {
  GameObject* chip = GameObject::CreateUI(name, parent, pos, size);
  // The pill takes no presses itself, so on a tile they go to the tile's button. Slicing keeps the
  // ends round whatever the chip's width.
  chip->AddComponent<Image>(Sprite::Sliced("ui/button", Layout::chipBorder), AbilityChipColor(type))->raycastTarget = false;
  MakeBoldLabel(chip, "Text", kTypeLabels[(int)type], {0, 0}, size, fontSize, Color::white());
  return chip;
}

// A game's tile from its registration record.
GameObject* BuildTile(GameObject* group, HomeManager* hm, const GameRecord& t) {
  GameObject* tile = GameObject::CreateUI(TileObjectName(t), group, {0, 0}, Layout::tileSize);
  auto* img = tile->AddComponent<Image>(Sprite::Sliced("ui/card_front", Layout::tileBorder), Color::white());
  tile->AddComponent<GameContentTypeElement>(t.ability);
  auto* btn = tile->AddComponent<Button>();
  btn->targetGraphic = img;
  Ref<HomeManager> home(hm);
  std::string scene = t.scene;
  // The game's name is said as it opens; its instruction waits for the name to end.
  AudioClip name = GameNameClip(t.tile);
  btn->onClick.AddListener([home, scene, name] {
    PlayClip(name);
    if (HomeManager* h = home.Get()) h->GoToScene(scene);
  });

  GameObject* pic = GameObject::CreateUI("Picture", tile, Layout::picturePos, Layout::pictureSize);
  auto* picImg = pic->AddComponent<Image>(Sprite::Load(std::string("tiles/") + t.tile));
  picImg->preserveAspect = true;
  picImg->raycastTarget = false;
  MakeBoldLabel(tile, "Name", t.name, Layout::namePos, Layout::nameSize, Layout::nameFont, palette::ink);
  MakeLabel(tile, "NameEn", t.nameEn, Layout::nameEnPos, Layout::nameEnSize, Layout::nameEnFont, kNameEnColor);
  AbilityChip(tile, "Ability", t.ability, Layout::abilityPos, Layout::abilitySize, Layout::abilityFont);
  // A game of two abilities: a tag and a chip for the second, so either filter shows it.
  if (t.also != GameType::All) {
    tile->AddComponent<GameContentTypeElement>(t.also);
    AbilityChip(tile, "Ability_2", t.also, Layout::abilityPos + Vector2{Layout::abilityStep, 0}, Layout::abilitySize,
                Layout::abilityFont);
  }
  return tile;
}

void BuildTitle(GameObject* canvas) {
  GameObject* title = MakeBoldLabel(canvas, "Title", "小芽乐园", Layout::titlePos, Layout::titleSize, Layout::titleFont,
                                    palette::greenText, TextAnchor::MiddleLeft);
  title->GetComponent<Text>()->outlineColor = Color::white();
  MakeLabel(canvas, "TitleEn", "Sprout Garden", Layout::titlePos + Layout::titleEnBelow, Layout::titleEnSize,
            Layout::titleEnFont, palette::ink, TextAnchor::MiddleLeft);
}

// The strip of tiles, the arrows either side and the hint for a filter with no games; returns the tiles' group.
GameObject* BuildTileStrip(GameObject* canvas, HomeManager* hm) {
  GameObject* strip = GameObject::CreateUI("GameScroll", canvas, Layout::stripPos, Layout::stripSize);
  strip->AddComponent<Image>(Sprite{}, Color::clear());  // takes drags between the tiles
  strip->AddComponent<RectMask2D>();
  auto* scroll = strip->AddComponent<ScrollRect>();
  GameObject* group = GameObject::CreateUI("GameGroup", strip, {0, 0}, {Layout::stripSize.x, Layout::tileSize.y});
  // Anchor and pivot both sit at the left edge, halfway up, so position 0 lines the row's left end
  // up with the strip's and extra tiles run off to the right.
  group->SetAnchors({0, 0.5f}, {0, 0.5f});
  group->SetPivot({0, 0.5f});
  group->SetAnchoredPosition({0, 0});
  auto* row = group->AddComponent<HorizontalLayoutGroup>();
  row->spacing = Layout::tileSpacing;
  row->paddingLeft = row->paddingRight = Layout::stripPadding;
  auto* fit = group->AddComponent<TileStripFit>();
  fit->viewport = strip;
  fit->minPadding = Layout::stripPadding;
  scroll->content = group;
  for (const GameRecord* t : RegisteredGames()) BuildTile(group, hm, *t);
  // TileStripFit lays the row out only when the padding changes. When the tiles overflow, the
  // padding stays at the value set above, so the first layout has to be asked for here.
  row->Layout();
  // Has to sit on the strip itself, since its Start looks for the ScrollRect on its own object.
  auto* chooser = strip->AddComponent<TypeChooseScroll>();

  // The arrows are children of the canvas, not of the strip, whose mask would cut them off: they
  // lie wholly outside its width.
  Button* left = MakeIconButton(canvas, "LeftArrow", "ui/icon_arrow_left", {-Layout::arrowX, Layout::stripPos.y},
                                Layout::roundButton, palette::blue);
  left->onClick.AddPersistentNoArgs(chooser, &TypeChooseScroll::BtnScrollLeft);
  Button* right = MakeIconButton(canvas, "RightArrow", "ui/icon_arrow_right", {Layout::arrowX, Layout::stripPos.y},
                                 Layout::roundButton, palette::blue);
  right->onClick.AddPersistentNoArgs(chooser, &TypeChooseScroll::BtnScrollRight);
  fit->arrows = {left->gameObject(), right->gameObject()};
  GameObject* hint = MakePanel(canvas, "EmptyHint", Layout::stripPos, Layout::emptyHintSize, palette::paper);
  MakeLabel(hint, "Text", "这类游戏还在路上, 先玩玩别的吧!", {0, 0}, Layout::emptyHintTextSize, Layout::emptyHintFont,
            palette::ink);
  // Hidden until TileStripFit finds no visible tile in the row.
  hint->SetActive(false);
  fit->emptyHint = hint;
  return group;
}

// The filter button and its drop-down: one item per ability, "all" first.
void BuildFilter(GameObject* canvas, GameObject* group) {
  Button* filter = MakeButton(canvas, "TypeButton", "", Layout::filterPos, Layout::filterSize, palette::purple);
  GameObject* fb = filter->gameObject();
  // Relies on MakeButton naming its label "Text". The same label is kept by BtnType, which
  // rewrites it after each choice.
  Text* typeText = fb->Find("Text")->GetComponent<Text>();
  typeText->text = kTypeLabels[0];
  fb->Find("Text")->Stretch(Layout::filterTextLeft, 0, Layout::filterTextRight, 0);
  GameObject* icon = GameObject::CreateUI("Icon", fb, {-Layout::filterSize.x / 2 + Layout::filterIconX, 0},
                                          Layout::filterIconSize);
  icon->AddComponent<Image>(Sprite::Load("ui/icon_filter"))->raycastTarget = false;
  auto* btnType = fb->AddComponent<BtnType>();
  btnType->gameGroup = group;
  btnType->typeText = typeText;
  btnType->types = kTypeLabels;
  filter->onClick.AddPersistentNoArgs(btnType, &BtnType::OnClickTypeButton);

  GameObject* menu = GameObject::CreateUI("TypeMenu", canvas);
  menu->Stretch();
  auto* blocker = menu->AddComponent<Button>();  // a press beside the list closes it
  menu->AddComponent<Image>(Sprite{}, Layout::menuShade);
  blocker->onClick.AddPersistentNoArgs(btnType, &BtnType::HideTypeMenu);
  const float pad = Layout::menuPadding;
  // Seven labels give 7 * 98 + 2 * 12 = 710. Below the button that puts the list's top at 440 - 52
  // - 12 = 376 and its bottom at -334, so each added label brings it 98 nearer the screen's lower
  // edge.
  float listH = kTypeLabels.size() * Layout::menuItemHeight + 2 * pad;
  GameObject* list = MakePanel(menu, "List",
                               {Layout::filterPos.x, Layout::filterPos.y - Layout::filterSize.y / 2 - pad - listH / 2},
                               {Layout::menuWidth, listH}, palette::paper);
  for (size_t i = 0; i < kTypeLabels.size(); ++i) {
    // The position in kTypeLabels becomes the ability, so a label out of the enum's order would
    // filter by the wrong one.
    GameType gt = (GameType)i;
    // Counts down from the list's top to the middle of each row: with seven items the first is at
    // 355 - 12 - 49 = 294 and the last at -294.
    float y = listH / 2 - pad - Layout::menuItemHeight * (i + 0.5f);
    Button* item = MakeButton(list, std::string("Item_") + kTypeNamesEn[i], kTypeLabels[i], {0, y},
                              {Layout::menuWidth - Layout::menuItemInsetX, Layout::menuItemHeight - Layout::menuItemGap},
                              AbilityColor(gt));
    // OnClickTypeItemButtom reads the choice from this tag on the pressed item, which is why the
    // listener passes the item along.
    item->gameObject()->AddComponent<GameContentTypeElement>(gt);
    GameObject* itemObj = item->gameObject();
    Ref<BtnType> target = btnType;
    Ref<GameObject> self = itemObj;
    item->onClick.AddListener([target, self] {
      if (BtnType* b = target.Get()) b->OnClickTypeItemButtom(self.Get());
    });
  }
  btnType->typeMenu = menu;
  menu->SetActive(false);
}

// The parents' instructions: one line per game with its ability, and the button that opens them.
void BuildInstructions(GameObject* canvas) {
  GameObject* panel = MakeBackdrop(canvas, "InstructionUI");
  GameObject* box = MakePanel(panel, "Content", {0, 0}, Layout::instructionSize, palette::paper);
  MakeBoldLabel(box, "Title", "给家长的话", Layout::instructionTitlePos, Layout::instructionTitleSize,
                Layout::instructionTitleFont, palette::greenText);
  MakeLabel(box, "Intro", "每个小游戏都练习一种能力, 点右上角的按钮可以按能力筛选。", Layout::instructionIntroPos,
            Layout::instructionIntroSize, Layout::instructionFont, palette::ink);
  const std::vector<const GameRecord*>& games = RegisteredGames();
  for (size_t i = 0; i < games.size(); ++i) {
    float y = Layout::lineTopY - Layout::lineStep * (float)i;
    // Shows the main ability only; a game's second one has its chip on the tile.
    AbilityChip(box, "Ability_" + std::to_string(i + 1), games[i]->ability, {Layout::lineChipX, y}, Layout::lineChipSize,
                Layout::lineChipFont);
    MakeLabel(box, "Line_" + std::to_string(i + 1), games[i]->trains, {Layout::lineTextX, y}, Layout::lineTextSize,
              Layout::instructionFont, palette::ink, TextAnchor::MiddleLeft);
  }
  // Sits on the canvas and not on the panel, so it stays active while the panel it opens is
  // hidden.
  auto* instruction = canvas->AddComponent<InstructionUI>();
  instruction->instructionUI = panel;
  // Half of 1400 x 780 less 40 each way gives (660, 350). The button is 100 wide, so it sticks out
  // 10 pixels past the box's corner.
  const Vector2 closePos = Layout::instructionSize / 2 - Vector2{Layout::closeInset, Layout::closeInset};
  Button* close = MakeIconButton(box, "CloseButton", "ui/icon_close", closePos, Layout::closeButton, palette::red);
  close->onClick.AddPersistentNoArgs(instruction, &InstructionUI::HideInstructionUI);
  Button* help = MakeIconButton(canvas, "InstructionButton", "ui/icon_tips", Layout::helpPos, Layout::roundButton,
                                palette::orange);
  help->onClick.AddPersistentNoArgs(instruction, &InstructionUI::ShowInstructionUI);
  panel->SetActive(false);
}

void BuildHome() {
  MakeBackground("bg/home");
  GameObject* canvas = Canvas::Create("Canvas");
  GameObject* managers = GameObject::Create("HomeManager");
  auto* hm = managers->AddComponent<HomeManager>();
  BuildTitle(canvas);
  GameObject* group = BuildTileStrip(canvas, hm);
  BuildFilter(canvas, group);
  BuildInstructions(canvas);
  BuildChildBadge(canvas, Layout::badgePos);
  BuildTodayButton(canvas, Layout::todayPos);
  BuildParentGate(canvas, Layout::parentsPos, Layout::parentsButton);
}

}  // namespace

void RegisterShellScenes() {
  // Scenes are loaded by these exact names: LoginMovie asks for "HomePage" and the parents' gate
  // has "ParentsCorner" as its default target, so a renamed scene must be changed there too.
  SceneManager::RegisterScene("Intro", BuildIntro);
  SceneManager::RegisterScene("HomePage", BuildHome);
  SceneManager::RegisterScene("ParentsCorner", BuildParentsCorner);
}

}  // namespace sprout
