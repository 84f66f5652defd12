// The catalogue reader, the value tags' names, the toggle-group reading rule and the shuffles.
#include "common/Cards.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <optional>
#include <utility>

namespace sprout {

namespace {
// Name is the form used in data and settings, matched exactly by ParseType; display is the label
// shown to the player.
struct TypeInfo {
  TypeElement type;
  const char* name;
  const char* display;
};
// TypeName, ParseType and TypeDisplayName scan this one table, so a new type needs its row here. A
// type without a row still gets a name, its number as text, but ParseType cannot read that back.
constexpr TypeInfo kTypes[] = {
    {TypeElement::All, "All", "全部"},          {TypeElement::Num, "Num", "数字"},
    {TypeElement::Animal, "Animal", "动物"},    {TypeElement::Word, "Word", "字母"},
    {TypeElement::Vegetable, "Vegetable", "蔬菜"}, {TypeElement::Transport, "Transport", "交通"},
    {TypeElement::Clothes, "Clothes", "衣服"},  {TypeElement::Article, "Article", "物品"},
    {TypeElement::Appliances, "Appliances", "电器"}, {TypeElement::Fruit, "Fruit", "水果"},
    {TypeElement::People, "People", "人物"},
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// A decimal 32-bit integer with optional surrounding white space and sign.
bool ParseInt32(std::string_view s, int& out) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  if (b == e) return false;
  bool neg = false;
  if (s[b] == '+' || s[b] == '-') {
    neg = s[b] == '-';
    ++b;
  }
  // A sign with nothing after it, such as "-", holds no number.
  if (b == e) return false;
  long long v = 0;
  for (size_t i = b; i < e; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    // Lets 2147483648 through because the sign is applied later: "-2147483648" is a valid INT_MIN.
    // Stopping here also keeps a long run of digits from overflowing v.
    if (v > (long long)INT_MAX + 1) return false;
  }
  if (neg) v = -v;
  // Catches 2147483648 without a minus sign. As with the other failures, out keeps its old value.
  if (v < INT_MIN || v > INT_MAX) return false;
  out = (int)v;
  return true;
}

// Gives at least one piece, so callers may read the first without a check: "" gives one empty
// piece and "a,,b" gives three. The pieces are views into s and must not outlive its text.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    if (p == std::string_view::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, p - start));
    start = p + 1;
  }
}

// Active toggles at and below group, depth first, children in order.
// The toggles shown within the group, whether or not the panel holding it is up: a replay
// from the completion panel reads the settings of a hidden panel.
std::vector<Toggle*> ActiveToggles(GameObject* group) {
  if (!group || !group->activeSelf()) return {};
  std::vector<Toggle*> out;
  for (Toggle* t : group->GetComponentsInChildren<Toggle>(true)) {
    bool shown = true;
    // Climbs from the toggle towards the group and stops at the first inactive object. The group's
    // own parents are not asked, which is what lets a hidden panel be read.
    for (GameObject* g = t->gameObject(); g && g != group && shown; g = g->parent()) shown = g->activeSelf();
    if (shown) out.push_back(t);
  }
  return out;
}
}  // namespace

std::string TypeName(TypeElement t) {
  for (auto& i : kTypes)
    if (i.type == t) return i.name;
  return std::to_string((int)t);
}

// The match is case-sensitive, and out is left alone when no row fits.
bool ParseType(std::string_view name, TypeElement& out) {
  for (auto& i : kTypes)
    if (name == i.name) {
      out = i.type;
      return true;
    }
  return false;
}

std::string TypeDisplayName(TypeElement t) {
  for (auto& i : kTypes)
    if (i.type == t) return i.display;
  return TypeName(t);
}

// One card a line, with the id in the second field and fields past the fourth ignored. A bad line
// is logged and skipped, so it costs one card and not the catalogue. Comment lines count towards
// the logged number, which therefore matches the line in the text.
std::vector<CardPtr> ParseCatalogue(std::string_view text) {
  std::vector<CardPtr> cards;
  auto lines = Split(text, '\n');
  for (size_t n = 0; n < lines.size(); ++n) {
    auto fields = Split(lines[n], ',');
    // The first field must be exactly "#": "#,note" is passed over silently, while "#note" falls
    // through to the field check.
    if (fields[0] == "#") continue;
    std::string where = "卡片目录第 " + std::to_string(n + 1) + " 行";
    if (fields.size() < 4) {
      Debug::Log(where + "字段不足, 已跳过");
      continue;
    }
    int id = 0;
    if (!ParseInt32(fields[1], id)) {
      Debug::Log(where + "编号不是整数, 已跳过");
      continue;
    }
    // The fields are copied into strings because the views end with the text; the cards are const
    // because several lists share them.
    cards.push_back(std::make_shared<const Card>(id, std::string(fields[2]), std::string(fields[3]),
                                                 std::string(fields[0])));
  }
  return cards;
}

namespace {
// The baked catalogue, read and checked once per content folder: every scene that shows cards
// shares it, so a bad line is logged once a run, not once a scene.
struct BakedCatalogue {
  std::string path;
  std::string text;
  std::vector<CardPtr> cards;
};
const BakedCatalogue& Baked() {
  static std::optional<BakedCatalogue> cached;
  std::string path = Files::ContentFile("catalogue.csv");
  if (!cached || cached->path != path) {
    // The path is stored before the read, so a missing file is remembered as an empty catalogue
    // and is not looked for or logged again until the path changes.
    cached = BakedCatalogue{path, {}, {}};
    if (auto text = Files::ReadAll(path)) {
      cached->text = std::move(*text);
      cached->cards = ParseCatalogue(cached->text);
    } else {
      Debug::Log("找不到卡片目录 catalogue.csv");
    }
  }
  return *cached;
}
}  // namespace

std::string LoadCatalogueText() { return Baked().text; }
const std::vector<CardPtr>& BakedCards() { return Baked().cards; }

void CardData::Awake() {
  // Must come first: cardAll is a copy of the list this fills.
  GetCardData();
  cardAll = GetCardsByType("All");
}

// Text already in cardDataExl takes the place of the baked catalogue. Cards are appended without
// clearing cardData, so this is meant to run once per object.
void CardData::GetCardData() {
  if (cardDataExl.empty()) {
    cardDataExl = LoadCatalogueText();
    // Takes the cards already parsed; parsing the text again would log its bad lines again.
    const auto& baked = BakedCards();
    cardData.insert(cardData.end(), baked.begin(), baked.end());
    return;
  }
  auto cards = ParseCatalogue(cardDataExl);
  cardData.insert(cardData.end(), cards.begin(), cards.end());
}

std::vector<CardPtr> CardData::GetCardsByType(std::string_view _type) const {
  // "All" is a request for the whole list, not a type to compare; an unknown type gives an empty
  // list.
  if (_type == "All") return cardData;
  std::vector<CardPtr> out;
  for (auto& c : cardData)
    if (c->type == _type) out.push_back(c);
  return out;
}

// Swaps only move values, so the result holds 0 to Count - 1 once each. Zero or a negative Count
// gives an empty list.
std::vector<int> RandomFun::RanNumList(int Count) {
  std::vector<int> list;
  for (int i = 0; i < Count; ++i) list.push_back(i);
  int len = (int)list.size();
  // Each position swaps with one drawn from the whole list, as the games have always shuffled.
  for (int i = 0; i < len; ++i) std::swap(list[i], list[Random::Range(0, len)]);
  return list;
}

// Picks k different numbers below n by sorting them on random keys.
std::vector<int> GuidOrder(int n, int k) {
  std::vector<std::pair<Guid, int>> keyed;
  for (int i = 0; i < n; ++i) keyed.push_back({Guid::NewGuid(), i});
  std::sort(keyed.begin(), keyed.end());
  // The inner max keeps the bounds in order for a negative n. With n = 5, k = 9 gives all five and
  // k = -1 gives none.
  k = std::clamp(k, 0, std::max(n, 0));
  std::vector<int> out;
  for (int i = 0; i < k; ++i) out.push_back(keyed[i].second);
  return out;
}

// With several toggles on, the last tagged one wins; with none on the result is empty.
std::string ReadTypeGroup(GameObject* group) {
  std::string result;
  for (Toggle* t : ActiveToggles(group))
    if (t->isOn())
      if (auto* tag = t->GetComponent<GameTypeElement>()) result = TypeName(tag->typeElement);
  return result;
}

int ReadCountGroup(GameObject* group) {
  int result = 0;
  for (Toggle* t : ActiveToggles(group))
    if (t->isOn())
      if (auto* tag = t->GetComponent<CountControlElement>()) result = tag->value();
  return result;
}

int ReadCountGroupByLabel(GameObject* group, const std::string& labelChild) {
  int result = 0;
  for (Toggle* t : ActiveToggles(group)) {
    if (!t->isOn()) continue;
    GameObject* label = t->gameObject()->Find(labelChild);
    Text* text = label ? label->GetComponent<Text>() : nullptr;
    // Set afresh for each toggle, so a label that is not a number leaves the earlier result
    // standing.
    int v = 0;
    if (text && ParseInt32(text->text, v)) result = v;
  }
  return result;
}

// A missing object or one without a Toggle reads as off.
bool ReadSwitch(GameObject* toggleObject) {
  Toggle* t = toggleObject ? toggleObject->GetComponent<Toggle>() : nullptr;
  return t && t->isOn();
}

}  // namespace sprout
