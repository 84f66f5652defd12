// The intro scene and the home page.
#include "Shell.h"

namespace sprout {

namespace {

// Everything tunable about the two screens, in one place.
namespace layout {
constexpr Vector2 titlePos{-560, 440};
constexpr Vector2 filterPos{520, 440};
constexpr Vector2 filterSize{330, 104};
constexpr float menuItemHeight = 78;
constexpr float menuWidth = 330;
constexpr Vector2 helpPos{800, 440};
constexpr float roundButton = 112;
constexpr Vector2 stripPos{0, -50};
// Five tiles a page: the strip snaps to its two ends, so with nine tiles the middle one is
// whole at both.
constexpr Vector2 stripSize{1640, 600};
constexpr float tileScale = 290.f / 350.f;  // of the tile as drawn at 350 x 480
constexpr Vector2 tileSize{350 * tileScale, 480 * tileScale};
constexpr float tileSpacing = 30;
constexpr float stripPadding = 20;
constexpr float arrowX = 884;
constexpr Vector2 instructionSize{1400, 780};
constexpr float chipStep = 150;  // ability chips on a tile
}  // namespace layout

struct GameTile {
  const char* game;  // tiles/<game>.png
  const char* name;
  const char* nameEn;
  GameType type;
  void (HomeManager::*open)();
  const char* trains;  // for parents
  GameType also = GameType::All;  // a second ability it trains (All: none)
};

const GameTile kTiles[] = {
    {"pair", "配对", "Pair", GameType::Cognition, &HomeManager::GoToPairGame,
     "配对: 把相同的图片放在一起, 认识身边的事物和它们的名字。"},
    {"maze", "迷宫", "Maze", GameType::Logic, &HomeManager::GoToMazeGame,
     "迷宫: 找出走到终点的路, 练习规划和推理。"},
    {"find", "找一找", "Find", GameType::Attentive, &HomeManager::GoToFindGame,
     "找一找: 听名字找出对应的卡片, 练习专注地听和看。"},
    {"link", "连一连", "Link", GameType::Logic, &HomeManager::GoToLinkGame,
     "连一连: 把同一样东西的不同画法连起来, 练习比较和归类。"},
    {"color", "颜色", "Color", GameType::Cognition, &HomeManager::GoToColorGame,
     "颜色: 把形状放进同颜色同形状的桶里, 认识颜色和形状。"},
    {"read", "读一读", "Read", GameType::Language, &HomeManager::GoToReadGame,
     "读一读: 看图听中英文名字, 积累词汇。"},
    {"turn", "翻一翻", "Turn", GameType::Memory, &HomeManager::GoToTurnGame,
     "翻一翻: 记住图片藏在哪里再翻开, 锻炼记忆力。"},
    {"write", "写一写", "Write", GameType::Language, &HomeManager::GoToWriteGame,
     "写一写: 跟着笔画书写, 练习手眼协调和认字。"},
    {"puzzle", "拼图", "Puzzle", GameType::Cognition, &HomeManager::GoToPuzzleGame,
     "拼图: 把图片的碎块拼回原处, 练习观察和空间推理。", GameType::Logic},
};

// The labels of the filter, indexed by the ability's value.
const std::vector<std::string> kTypeLabels = {"全部", "认知", "专注", "记忆", "逻辑", "情绪", "语言"};
const char* kTypeNamesEn[] = {"All", "Cognition", "Attentive", "Memory", "Logic", "Emotion", "Language"};

Color AbilityColor(GameType t) {
  switch (t) {
    case GameType::Cognition: return palette::green;
    case GameType::Attentive: return palette::orange;
    case GameType::Memory: return palette::purple;
    case GameType::Logic: return palette::blue;
    case GameType::Emotion: return palette::pink;
    case GameType::Language: return palette::red;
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
  movie->loginVideo = player;
}

GameObject* BuildTile(GameObject* group, HomeManager* hm, const GameTile& t) {
  std::string game = t.game;
  game[0] = (char)std::toupper(game[0]);
  GameObject* tile = GameObject::CreateUI(game + "Tile", group, {0, 0}, layout::tileSize);
  auto* img = tile->AddComponent<Image>(Sprite::Sliced("ui/card_front", 48), Color::white());
  tile->AddComponent<GameContentTypeElement>(t.type);
  auto* btn = tile->AddComponent<Button>();
  btn->targetGraphic = img;
  btn->onClick.AddPersistentNoArgs(hm, t.open);

  const float k = layout::tileScale;
  GameObject* pic = GameObject::CreateUI("Picture", tile, {0, 60 * k}, {300 * k, 300 * k});
  auto* picImg = pic->AddComponent<Image>(Sprite::Load(std::string("tiles/") + t.game));
  picImg->preserveAspect = true;
  picImg->raycastTarget = false;
  GameObject* name = MakeLabel(tile, "Name", t.name, {0, -135 * k}, {320 * k, 70 * k}, (int)(54 * k), palette::ink);
  name->GetComponent<Text>()->bold = true;
  MakeLabel(tile, "NameEn", t.nameEn, {0, -188 * k}, {320 * k, 40 * k}, (int)(30 * k), Color::Hex(0x8A8AA0));

  // One chip an ability, left to right along the top.
  GameType abilities[] = {t.type, t.also};
  for (int i = 0; i < 2; ++i) {
    if (i > 0 && abilities[i] == GameType::All) break;
    if (i > 0) tile->AddComponent<GameContentTypeElement>(abilities[i]);
    GameObject* chip = GameObject::CreateUI(i == 0 ? "Ability" : "Ability_2", tile,
                                            {(-95 + i * layout::chipStep) * k, 205 * k}, {140 * k, 54 * k});
    chip->AddComponent<Image>(Sprite::Sliced("ui/button", 56), AbilityColor(abilities[i]))->raycastTarget = false;
    GameObject* chipText =
        MakeLabel(chip, "Text", kTypeLabels[(int)abilities[i]], {0, 0}, {140 * k, 54 * k}, (int)(30 * k), Color::white());
    chipText->GetComponent<Text>()->bold = true;
  }
  return tile;
}

void BuildHome() {
  MakeBackground("bg/home");
  GameObject* canvas = Canvas::Create("Canvas");
  GameObject* managers = GameObject::Create("HomeManager");
  auto* hm = managers->AddComponent<HomeManager>();

  GameObject* title = MakeLabel(canvas, "Title", "小芽乐园", layout::titlePos, {640, 120}, 84, palette::green,
                                TextAnchor::MiddleLeft);
  title->GetComponent<Text>()->bold = true;
  title->GetComponent<Text>()->outlineColor = Color::white();
  MakeLabel(canvas, "TitleEn", "Sprout Garden", layout::titlePos + Vector2{0, -72}, {640, 50}, 34, palette::ink,
            TextAnchor::MiddleLeft);

  // The strip of tiles.
  GameObject* strip = GameObject::CreateUI("GameScroll", canvas, layout::stripPos, layout::stripSize);
  strip->AddComponent<Image>(Sprite{}, Color::clear());  // takes drags between the tiles
  strip->AddComponent<RectMask2D>();
  auto* scroll = strip->AddComponent<ScrollRect>();
  GameObject* group = GameObject::CreateUI("GameGroup", strip, {0, 0}, {layout::stripSize.x, layout::tileSize.y});
  group->SetAnchors({0, 0.5f}, {0, 0.5f});
  group->SetPivot({0, 0.5f});
  group->SetAnchoredPosition({0, 0});
  auto* row = group->AddComponent<HorizontalLayoutGroup>();
  row->spacing = layout::tileSpacing;
  row->paddingLeft = row->paddingRight = layout::stripPadding;
  auto* fit = group->AddComponent<TileStripFit>();
  fit->viewport = strip;
  fit->minPadding = layout::stripPadding;
  scroll->content = group;
  for (const GameTile& t : kTiles) BuildTile(group, hm, t);
  row->Layout();
  auto* chooser = strip->AddComponent<TypeChooseScroll>();

  Button* left = MakeIconButton(canvas, "LeftArrow", "ui/icon_arrow_left", {-layout::arrowX, layout::stripPos.y},
                                layout::roundButton, palette::blue);
  left->onClick.AddPersistentNoArgs(chooser, &TypeChooseScroll::BtnScrollLeft);
  Button* right = MakeIconButton(canvas, "RightArrow", "ui/icon_arrow_right", {layout::arrowX, layout::stripPos.y},
                                 layout::roundButton, palette::blue);
  right->onClick.AddPersistentNoArgs(chooser, &TypeChooseScroll::BtnScrollRight);
  fit->arrows = {left->gameObject(), right->gameObject()};
  GameObject* hint = MakePanel(canvas, "EmptyHint", layout::stripPos, {760, 150}, palette::paper);
  MakeLabel(hint, "Text", "这类游戏还在路上, 先玩玩别的吧!", {0, 0}, {720, 120}, 40, palette::ink);
  hint->SetActive(false);
  fit->emptyHint = hint;

  // The filter button and its drop-down.
  Button* filter = MakeButton(canvas, "TypeButton", "", layout::filterPos, layout::filterSize, palette::purple);
  GameObject* fb = filter->gameObject();
  Text* typeText = fb->Find("Text")->GetComponent<Text>();
  typeText->text = kTypeLabels[0];
  fb->Find("Text")->Stretch(100, 0, 20, 0);
  GameObject* icon = GameObject::CreateUI("Icon", fb, {-layout::filterSize.x / 2 + 62, 0}, {60, 60});
  icon->AddComponent<Image>(Sprite::Load("ui/icon_filter"))->raycastTarget = false;
  auto* btnType = fb->AddComponent<BtnType>();
  btnType->gameGroup = group;
  btnType->typeText = typeText;
  btnType->types = kTypeLabels;
  filter->onClick.AddPersistentNoArgs(btnType, &BtnType::OnClickTypeButton);

  GameObject* menu = GameObject::CreateUI("TypeMenu", canvas);
  menu->Stretch();
  auto* blocker = menu->AddComponent<Button>();  // a press beside the list closes it
  menu->AddComponent<Image>(Sprite{}, Color(0, 0, 0, 0.12f));
  blocker->onClick.AddPersistentNoArgs(btnType, &BtnType::HideTypeMenu);
  float listH = kTypeLabels.size() * layout::menuItemHeight + 24;
  GameObject* list = MakePanel(menu, "List", {layout::filterPos.x, layout::filterPos.y - layout::filterSize.y / 2 - 12 - listH / 2},
                               {layout::menuWidth, listH}, palette::paper);
  for (size_t i = 0; i < kTypeLabels.size(); ++i) {
    GameType gt = (GameType)i;
    float y = listH / 2 - 12 - layout::menuItemHeight * (i + 0.5f);
    Button* item = MakeButton(list, std::string("Item_") + kTypeNamesEn[i], kTypeLabels[i], {0, y},
                              {layout::menuWidth - 36, layout::menuItemHeight - 10}, AbilityColor(gt));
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

  // The parents' instructions.
  GameObject* panel = GameObject::CreateUI("InstructionUI", canvas);
  panel->Stretch();
  panel->AddComponent<Image>(Sprite{}, palette::shade);
  GameObject* box = MakePanel(panel, "Content", {0, 0}, layout::instructionSize, palette::paper);
  MakeLabel(box, "Title", "给家长的话", {0, 315}, {800, 90}, 60, palette::green)->GetComponent<Text>()->bold = true;
  MakeLabel(box, "Intro", "每个小游戏都练习一种能力, 点右上角的按钮可以按能力筛选。", {0, 240}, {1260, 50}, 32,
            palette::ink);
  for (size_t i = 0; i < std::size(kTiles); ++i) {
    float y = 170 - 60 * (float)i;
    GameObject* chip = GameObject::CreateUI("Ability_" + std::to_string(i + 1), box, {-570, y}, {120, 48});
    chip->AddComponent<Image>(Sprite::Sliced("ui/button", 56), AbilityColor(kTiles[i].type))->raycastTarget = false;
    MakeLabel(chip, "Text", kTypeLabels[(int)kTiles[i].type], {0, 0}, {120, 48}, 28, Color::white())
        ->GetComponent<Text>()->bold = true;
    MakeLabel(box, "Line_" + std::to_string(i + 1), kTiles[i].trains, {90, y}, {1160, 56}, 32, palette::ink,
              TextAnchor::MiddleLeft);
  }
  auto* instruction = canvas->AddComponent<InstructionUI>();
  instruction->instructionUI = panel;
  Button* close = MakeIconButton(box, "CloseButton", "ui/icon_close", {layout::instructionSize.x / 2 - 40,
                                 layout::instructionSize.y / 2 - 40}, 100, palette::red);
  close->onClick.AddPersistentNoArgs(instruction, &InstructionUI::HideInstructionUI);
  Button* help = MakeIconButton(canvas, "InstructionButton", "ui/icon_tips", layout::helpPos, layout::roundButton,
                                palette::orange);
  help->onClick.AddPersistentNoArgs(instruction, &InstructionUI::ShowInstructionUI);
  panel->SetActive(false);
}

}  // namespace

void RegisterShellScenes() {
  SceneManager::RegisterScene("Intro", BuildIntro);
  SceneManager::RegisterScene("HomePage", BuildHome);
}

}  // namespace sprout
