// The corner's page of what the child knows, from the learning model (rebuilt from the answers).
#include "CornerKnown.h"

#include <algorithm>

namespace sprout {

namespace {
struct Layout {
  static constexpr Vector2 openPos{85, 486}, openSize{180, 90};
  static constexpr Vector2 boxPos{0, -10}, boxSize{1820, 1000};
  static constexpr float closeInset = 70, closeSide = 100;
  static constexpr Vector2 titlePos{-420, 440}, titleSize{900, 70};
  static constexpr int titleFont = 44, rowFont = 26, smallFont = 22;
  // Left: a row a type, then the missed and the due ones.
  static constexpr float leftX = -880, rowTop = 360, rowStep = 68;
  static constexpr Vector2 rowLabelSize{260, 60};
  // Ten pictures a row put the last centre at -600 + 9 × 64 = -24, its right edge at 5, short of
  // the game names, which begin at 130 - 85 = 45.
  static constexpr float picturesX = -600, pictureStep = 64, pictureSide = 58;
  static constexpr int picturesARow = 10;
  // Right: a row a game.
  static constexpr Vector2 levelsTitlePos{470, 440};
  static constexpr float gameX = 130, levelTop = 300, levelStep = 104;
  static constexpr Vector2 gameNameSize{170, 60}, historySize{380, 60};
  static constexpr float historyX = 420, pinX = 760;
  static constexpr Vector2 pinSize{190, 90};
};

const Color kMuted = palette::mutedText;

std::string CardPicture(const std::string& type, const std::string& item) {
  return "cards/" + type + "/1/" + item;
}

// All parses as a type too, but it is left out here, so ItemFace makes no card picture for it.
bool IsCardType(const std::string& type) {
  TypeElement t;
  return ParseType(type, t) && t != TypeElement::All;
}

// A name that is neither a parsed type nor "Write" is shown as it is.
std::string TypeLabel(const std::string& type) {
  TypeElement t;
  if (ParseType(type, t)) return TypeDisplayName(t);
  if (type == "Write") return "写字";
  return type;
}

// One item: its card picture, the picture its game draws of it (a coloured shape), or its text
// (a character, a maze size).
void ItemFace(GameObject* row, const std::string& key, int i, float y) {
  // A key is type and item joined by the byte 0x1F: "Num\x1f3" gives "Num" and "3". Without that
  // byte the whole key is the type and the item is empty.
  size_t cut = key.find('\x1f');
  std::string type = key.substr(0, cut), item = cut == std::string::npos ? "" : key.substr(cut + 1);
  Vector2 pos{Layout::picturesX + Layout::pictureStep * (float)i, y};
  std::string name = "Item_" + std::to_string(i + 1);
  if (IsCardType(type)) {
    GameObject* pic = GameObject::CreateUI(name, row, pos, {Layout::pictureSide, Layout::pictureSide});
    // Number and letter glyphs are drawn white: ink makes them show on paper.
    Color tint = type == "Num" || type == "Word" ? palette::ink : Color::white();
    pic->AddComponent<Image>(Sprite::Load(CardPicture(type, item)), tint)->raycastTarget = false;
    return;
  }
  // The first game whose itemPicture returns true has drawn the item; if none does, its text is
  // shown.
  for (const GameRecord* r : RegisteredGames())
    if (r->itemPicture && r->itemPicture(row, name, type, item, pos, Layout::pictureSide)) return;
  MakeBoldLabel(row, name, item, pos, {Layout::pictureStep, Layout::pictureSide}, Layout::rowFont, palette::ink);
}

// Types come in the order they first appear among the cards, which sets the order of the rows on
// the page.
std::vector<std::string> TypesOfCatalogue() {
  std::vector<std::string> out;
  for (const CardPtr& c : BakedCards())
    if (std::find(out.begin(), out.end(), c->type) == out.end()) out.push_back(c->type);
  return out;
}

// Walks the rows backwards, so the oldest comes first, and drops repeats in a run: finished games
// at 1, 1, 2, 2, 1 read "1 → 2 → 1". Rows of another kind than "game" are skipped.
std::string LevelHistory(const std::vector<ResultRow>& newestFirst) {
  std::vector<int> levels;
  for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it)
    if (it->kind == "game" && (levels.empty() || levels.back() != it->level)) levels.push_back(it->level);
  if (levels.empty()) return "还没玩完一局";  // answers may be there, but no game finished
  std::string s;
  for (size_t i = 0; i < levels.size(); ++i) s += (i ? " → " : "") + std::to_string(levels[i]);
  return s;
}
}  // namespace

void CornerKnown::Open() {
  if (GameObject* p = page.Get()) {
    // Filled before it is shown, and Refresh is not run per frame: answers given since the last
    // opening appear here.
    Refresh();
    p->SetActive(true);
    p->SetAsLastSibling();
  }
}

void CornerKnown::Close() {
  if (GameObject* p = page.Get()) p->SetActive(false);
}

void CornerKnown::CyclePin(const std::string& game) {
  // 0 stands for automatic. With a top level of 5, a pin of 4 goes to 5, and 5 goes to 6 % 6 = 0.
  SetPinnedLevel(game, (PinnedLevel(game) + 1) % (kTopLevel + 1));
  Refresh();
}

// Builds both halves anew from the model, the stored results and the pins. The left half and the
// right half each depend on their own container, so one can be filled without the other.
void CornerKnown::Refresh() {
  const learn::Model& model = Learner();
  // One moment is used for the whole left half, so the counts, the known items and the due ones
  // agree.
  int64_t now = LearnerNow();
  GameObject* rows = types.Get();
  if (rows) {
    rows->DestroyChildren();
    // Both lambdas below capture y by reference: a label and its faces share one height, and y
    // must be lowered after each pair or the next row lands on top.
    float y = Layout::rowTop;
    auto label = [&](const std::string& name, const std::string& text) {
      // The position is the label's centre: -880 + 130 = -750 puts its left edge at leftX.
      MakeBoldLabel(rows, name, text, {Layout::leftX + Layout::rowLabelSize.x / 2, y}, Layout::rowLabelSize,
                    Layout::rowFont, palette::ink, TextAnchor::MiddleLeft);
    };
    auto faces = [&](const std::string& name, const std::vector<std::string>& keys) {
      GameObject* row = GameObject::CreateUI(name, rows, {0, 0}, {0, 0});
      if (keys.empty())
        MakeLabel(row, "None", "还没有 none yet", {Layout::picturesX + 120, y}, {300, 50}, Layout::smallFont, kMuted);
      // Items past the tenth get no picture, though the count in the row's label still includes
      // them.
      for (int i = 0; i < (int)keys.size() && i < Layout::picturesARow; ++i) ItemFace(row, keys[i], i, y);
    };
    std::unordered_map<std::string, std::vector<std::string>> itemsOf;
    // Card ids become text here because the model is asked for its items by text.
    for (const CardPtr& c : BakedCards()) itemsOf[c->type].push_back(std::to_string(c->id));
    for (const std::string& type : TypesOfCatalogue()) {
      learn::TypeKnowledge k = learn::Knowledge(model, type, itemsOf[type], now);
      label("Type_" + type, TypeLabel(type) + "  " + std::to_string(k.known) + " / " + std::to_string(k.total));
      std::vector<std::string> known;
      for (const std::string& item : itemsOf[type])
        if (const learn::Memory* m = model.Find(type, item); m && learn::IsKnown(*m, now, model.memory))
          known.push_back(learn::ItemKey(type, item));
      faces("Known_" + type, known);
      y -= Layout::rowStep;
    }
    // The characters the child can write, as they are written.
    std::vector<std::string> written;
    // Written characters are not taken from the card catalogue but picked from the model by their
    // key's beginning. The separator belongs to the prefix, so "WriteStroke" keys do not match.
    for (const auto& [key, m] : model.items)
      if (key.rfind("Write\x1f", 0) == 0 && learn::IsKnown(m, now, model.memory)) written.push_back(key);
    // Sorted by key, so the order of the row does not hang on how the model stores its items.
    std::sort(written.begin(), written.end());
    label("Type_Write", "会写 Can write  " + std::to_string(written.size()));
    faces("Known_Write", written);
    y -= Layout::rowStep;
    // Single strokes are the writing game's detail: the corner shows whole characters.
    auto items = [](std::vector<std::string> keys, size_t n) {
      // Strokes go before the list is cut to n; the other way round they could use up places. That
      // is why the callers below ask the model for as many keys as it has items.
      std::erase_if(keys, [](const std::string& k) { return k.rfind("WriteStroke\x1f", 0) == 0; });
      if (keys.size() > n) keys.resize(n);
      return keys;
    };
    label("Missed", "常错 Hard");
    faces("MissedItems", items(learn::MostMissed(model, (int)model.items.size()), 5));
    y -= Layout::rowStep;
    label("Due", "该复习 Due");
    faces("DueItems", items(learn::DueNow(model, now, (int)model.items.size()), Layout::picturesARow));
  }

  GameObject* lv = levels.Get();
  if (!lv) return;
  lv->DestroyChildren();
  ResultStore& store = ResultStore::Get();
  // With the store closed the page still works: child 0, no rows, and the level history says no
  // game was finished.
  int64_t child = store.IsOpen() ? store.CurrentChild() : 0;
  for (size_t i = 0; i < games.size(); ++i) {
    const std::string& game = games[i];
    float y = Layout::levelTop - Layout::levelStep * (float)i;
    // The scene's name stands in when no registered game matches.
    std::string name = game;
    for (const GameRecord* r : RegisteredGames())
      if (game == r->scene) name = r->name;
    MakeBoldLabel(lv, "Game_" + game, name, {Layout::gameX, y}, Layout::gameNameSize, Layout::rowFont, palette::ink);
    // At most twelve rows, newest first, as LevelHistory expects; the history therefore reaches
    // back no further than these.
    std::vector<ResultRow> rows = store.IsOpen() ? store.Rows(child, game, 12) : std::vector<ResultRow>{};
    // The level of the newest row, or 1 when there are none, is what ChosenLevel starts from.
    int last = rows.empty() ? 1 : rows.front().level;
    std::string history = LevelHistory(rows) + "   现在 " + std::to_string(ChosenLevel(game, last));
    MakeLabel(lv, "History_" + game, history, {Layout::historyX, y}, Layout::historySize, Layout::smallFont, palette::ink);
    // A pin of 0 is automatic and gives the green button; another value is shown on an orange one.
    int pin = PinnedLevel(game);
    Ref<CornerKnown> self = this;
    MakeButton(lv, "Pin_" + game, pin ? "固定 " + std::to_string(pin) : "自动 Auto", {Layout::pinX, y}, Layout::pinSize,
               pin ? palette::orange : palette::green, [self, game] {
                 if (CornerKnown* k = self.Get()) k->CyclePin(game);
               });
  }
}

CornerKnown* BuildCornerKnown(GameObject* canvas) {
  GameObject* page = MakeBackdrop(canvas, "KnownUI");
  GameObject* box = MakePanel(page, "Content", Layout::boxPos, Layout::boxSize, palette::paper);
  auto* known = page->AddComponent<CornerKnown>();
  known->page = page;
  MakeBoldLabel(box, "Title", "学会了什么 What is known", Layout::titlePos, Layout::titleSize, Layout::titleFont,
                palette::greenText);
  MakeBoldLabel(box, "LevelsTitle", "难度 Level", Layout::levelsTitlePos, Layout::titleSize, Layout::titleFont,
                palette::greenText);
  // Refresh destroys the children of these two containers, so the titles and the close button hang
  // on the box instead.
  known->types = GameObject::CreateUI("Types", box, {0, 0}, {0, 0});
  known->levels = GameObject::CreateUI("Levels", box, {0, 0}, {0, 0});
  // Just the games flagged for the day's path get a level row, in registration order.
  for (const GameRecord* r : RegisteredGames())
    if (r->today) known->games.push_back(r->scene);
  // Measured from the box's top right corner: half of 1820 × 1000 less 70 gives (840, 430).
  const Vector2 closePos = Layout::boxSize / 2 - Vector2{Layout::closeInset, Layout::closeInset};
  MakeIconButton(box, "CloseButton", "ui/icon_close", closePos, Layout::closeSide, palette::red)
      ->onClick.AddPersistentNoArgs(known, &CornerKnown::Close);
  page->SetActive(false);
  // The open button sits on the canvas, outside the page, so it stays usable while the page is
  // hidden.
  MakeButton(canvas, "KnownButton", "学会了", Layout::openPos, Layout::openSize, palette::green)
      ->onClick.AddPersistentNoArgs(known, &CornerKnown::Open);
  return known;
}

}  // namespace sprout
