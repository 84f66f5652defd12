// The content banks filled from the baked content, their group choices and the card faces.
#include "common/Banks.h"

#include <map>
#include <sstream>

namespace sprout {

namespace {
// Group r+1 of the given groups; a draw past the last group gives the first.
template <class... G>
std::vector<Sprite> PickGroup(int r, const G&... groups) {
  // The array holds addresses, so only the chosen list is copied, on return. r counts from zero:
  // with three groups, r = 2 gives the third, while r = 3 or -1 gives the first. At least one
  // group must be passed, as all[0] is the fallback.
  const std::vector<Sprite>* all[] = {&groups...};
  if (r < 0 || r >= (int)sizeof...(groups)) return *all[0];
  return *all[r];
}

// The upper bound of Random::Range is exclusive, so groupNum 3 draws 0, 1 or 2. Zero or less gives
// 0 without a draw. A groupNum above the number of groups favours the first: 5 with three groups
// draws 0 to 4, and 0, 3 and 4 all end in group one.
int DrawGroup(int groupNum) { return groupNum <= 0 ? 0 : Random::Range(0, groupNum); }

// An index outside the list gives a default-constructed value instead of reading past the end, so
// a card id that a bank does not hold can be passed in as it is.
template <class T>
T At(const std::vector<T>& v, int i) {
  return (i >= 0 && i < (int)v.size()) ? v[i] : T{};
}

// Items per type when no catalogue is baked (the sizes of the baked content).
const std::map<std::string, int, std::less<>> kDefaultCounts = {
    {"Num", 10},     {"Animal", 24},     {"Word", 26},       {"Vegetable", 12}, {"Transport", 14},
    {"Clothes", 12}, {"Article", 12},    {"Appliances", 12}, {"Fruit", 12},     {"People", 10}};

std::map<std::string, int, std::less<>> ItemCounts() {
  std::map<std::string, int, std::less<>> counts;
  // The built-in counts apply only when the catalogue text is empty. A catalogue with text decides
  // alone, and a type it does not mention gets no entry here.
  if (LoadCatalogueText().empty()) return kDefaultCounts;
  // The count is the highest id plus one, not the number of cards, because ids index the picture
  // and voice lists: ids 0, 1 and 5 give 6. Ids below 0 or from 10000 up are passed over, which
  // bounds how many files one stray id can make the banks request.
  for (auto& c : BakedCards())
    if (c->id >= 0 && c->id < 10000) counts[c->type] = std::max(counts[c->type], c->id + 1);
  return counts;
}

// Position i holds the picture of card id i, from a path such as "cards/Animal/2/5". An entry is
// pushed for each i whatever the load gives, so later ids keep their places. Group folders count
// from 1.
std::vector<Sprite> Pictures(const std::string& type, int group, int count) {
  std::vector<Sprite> v;
  for (int i = 0; i < count; ++i)
    v.push_back(Sprite::Load("cards/" + type + "/" + std::to_string(group) + "/" + std::to_string(i)));
  return v;
}

// Indexed by card id like the pictures; lang is the folder name, "cn" or "en".
std::vector<AudioClip> Voices(const std::string& type, const char* lang, int count) {
  std::vector<AudioClip> v;
  for (int i = 0; i < count; ++i)
    v.push_back(AudioClip::Load("voice/" + type + "/" + lang + "/" + std::to_string(i)));
  return v;
}

// audio/common/<array>_1.wav, _2.wav ... as far as they exist; three by name when nothing is baked.
std::vector<AudioClip> CommonClips(const std::string& array) {
  std::vector<AudioClip> v;
  for (int n = 1; n < 100; ++n) {
    std::string name = "audio/common/" + array + "_" + std::to_string(n);
    // The first missing number ends the list: with _1, _2 and _4 present, two clips are loaded.
    // The extension is added only for this check, since the loader takes the path without it.
    if (!Files::Exists(Files::ContentFile(name + ".wav"))) break;
    v.push_back(AudioClip::Load(name));
  }
  if (v.empty())
    for (int n = 1; n <= 3; ++n) v.push_back(AudioClip::Load("audio/common/" + array + "_" + std::to_string(n)));
  return v;
}

// Appends to both lists in file order; the number after a name's underscore plays no part in the
// order.
void ReadColors(std::vector<Color>& numColor, std::vector<Color>& numContentColor) {
  if (auto text = Files::ReadAll(Files::ContentFile("colors.txt"))) {
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream ls(line);
      std::string name;
      float r, g, b;
      // Each line is a name and three floats, parted by white space. Blank lines, lines with fewer
      // than three numbers and lines starting with '#' are skipped without a log line.
      if (!(ls >> name >> r >> g >> b) || name.empty() || name[0] == '#') continue;
      if (name.rfind("numContentColor_", 0) == 0)
        numContentColor.push_back({r, g, b, 1});
      else if (name.rfind("numColor_", 0) == 0)
        numColor.push_back({r, g, b, 1});
    }
  }
  // Bright defaults, so number cards stay colourful without the colour list.
  if (numColor.empty())
    numColor = {{1.f, .45f, .45f}, {1.f, .70f, .25f}, {.40f, .80f, .40f},
                {.30f, .65f, 1.f}, {.70f, .50f, 1.f}, {1.f, .50f, .80f}};
  // Each list falls back on its own, so a file with only numColor_ lines still leaves content
  // colours to draw from.
  if (numContentColor.empty())
    numContentColor = {{.90f, .20f, .25f}, {.98f, .55f, .05f}, {.15f, .65f, .25f},
                       {.10f, .45f, .90f}, {.55f, .25f, .85f}, {.90f, .20f, .60f}};
}

// The requires test lets the same template compile for a bank type without an audioEnGroup member.
// With english false the English list is left as it was.
template <class B>
void FillThree(B* b, const std::string& type, int n, bool english) {
  b->spritesGroup_1 = Pictures(type, 1, n);
  b->spritesGroup_2 = Pictures(type, 2, n);
  b->spritesGroup_3 = Pictures(type, 3, n);
  b->audiosGroup = Voices(type, "cn", n);
  if constexpr (requires { b->audioEnGroup; })
    if (english) b->audioEnGroup = Voices(type, "en", n);
}

// Takes the same id from the first three picture groups, so a bank with more, such as NumManager,
// shows only those three on a card face. An entry missing from one list leaves just that part of
// the face at its default.
template <class B>
void FaceFromBank(const B* b, int id, CardFace& out) {
  out.cardImgs = {At(b->spritesGroup_1, id), At(b->spritesGroup_2, id), At(b->spritesGroup_3, id)};
  out.cnAudio = At(b->audiosGroup, id);
  if constexpr (requires { b->audioEnGroup; }) out.enAudio = At(b->audioEnGroup, id);
}
}  // namespace

std::vector<Sprite> ByLevelGroup(int level, const std::vector<Sprite>& g1, const std::vector<Sprite>& g2,
                                 const std::vector<Sprite>& g3) {
  // Level 3 draws from the first two groups, levels 4 and 5 from all three. Every other level
  // takes the first group without a draw.
  if (level < 3 || level > 5) return g1;
  int count = level == 3 ? 2 : 3;
  return PickGroup(Random::Range(0, count), g1, g2, g3);
}

std::vector<Sprite> AnimalManager::GroupsSprites() const {
  return PickGroup(DrawGroup(spriteGroupNum), spritesGroup_1, spritesGroup_2, spritesGroup_3);
}
std::vector<Sprite> FruitManager::GroupsSprites() const {
  return PickGroup(DrawGroup(spriteGroupNum), spritesGroup_1, spritesGroup_2, spritesGroup_3);
}
// Up to six groups can come up here, but only as far as spriteGroupNum allows: 3 keeps the draw to
// the first three.
std::vector<Sprite> NumManager::GroupsSprites() const {
  return PickGroup(DrawGroup(spriteGroupNum), spritesGroup_1, spritesGroup_2, spritesGroup_3, spritesGroup_4,
                   spritesGroup_5, spritesGroup_6);
}
std::vector<Sprite> PeopleManager::GroupsSprites() const { return spritesGroup_1; }
// The caller chooses the group, nothing is drawn: 1 gives the second group, 2 the third, and any
// other number the first.
std::vector<Sprite> WordManager::GroupsSprites(int num) const {
  if (num == 1) return spritesGroup_2;
  if (num == 2) return spritesGroup_3;
  return spritesGroup_1;
}

Color NumManager::RanColor() const {
  // An empty list has no valid index, so it must be caught before the draw. ReadColors fills both
  // lists, which leaves this for a NumManager set up in another way.
  if (numColor.empty()) {
    Debug::Log("没有数字颜色");
    return Color::white();
  }
  return numColor[Random::Range(0, (int)numColor.size())];
}
Color NumManager::RanContentColor() const {
  if (numContentColor.empty()) {
    Debug::Log("没有数字内容颜色");
    return Color::black();
  }
  return numContentColor[Random::Range(0, (int)numContentColor.size())];
}

// Plays at the main camera's position, or at the origin when there is no main camera. An empty
// clip is passed over silently.
void PlayClip(const AudioClip& clip) {
  if (clip.empty()) return;
  Camera* cam = Camera::main();
  AudioSource::PlayClipAtPoint(clip, cam ? cam->position : Vector3{});
}

void PlayRandomClip(const std::vector<AudioClip>& clips) {
  if (clips.empty()) {
    Debug::Log("没有可播放的声音");
    return;
  }
  PlayClip(clips[Random::Range(0, (int)clips.size())]);
}

// Fills every bank completely before any of them is awakened, so a reader that finds a bank
// through instance() finds its lists ready. A new content type needs a bank here, an entry in
// kFaceFills and one in kDefaultCounts.
GameObject* CreateContentBanks(GameObject* parent) {
  GameObject* go = GameObject::Create("ContentBanks", parent);
  auto counts = ItemCounts();
  auto count = [&](const char* t) {
    auto it = counts.find(t);
    return it == counts.end() ? 0 : it->second;
  };
  FillThree(go->AddComponent<AnimalManager>(), "Animal", count("Animal"), true);
  FillThree(go->AddComponent<AppliancesManager>(), "Appliances", count("Appliances"), true);
  FillThree(go->AddComponent<ArticleManager>(), "Article", count("Article"), true);
  FillThree(go->AddComponent<ClothesManager>(), "Clothes", count("Clothes"), true);
  FillThree(go->AddComponent<FruitManager>(), "Fruit", count("Fruit"), true);
  FillThree(go->AddComponent<TransportManager>(), "Transport", count("Transport"), true);
  FillThree(go->AddComponent<VegetableManager>(), "Vegetable", count("Vegetable"), true);
  FillThree(go->AddComponent<WordManager>(), "Word", count("Word"), false);

  // Filled by hand because FillThree covers three picture groups and numbers have six, plus the
  // counting pictures.
  auto* num = go->AddComponent<NumManager>();
  int n = count("Num");
  num->spritesGroup_1 = Pictures("Num", 1, n);
  num->spritesGroup_2 = Pictures("Num", 2, n);
  num->spritesGroup_3 = Pictures("Num", 3, n);
  num->spritesGroup_4 = Pictures("Num", 4, n);
  num->spritesGroup_5 = Pictures("Num", 5, n);
  num->spritesGroup_6 = Pictures("Num", 6, n);
  num->audiosGroup = Voices("Num", "cn", n);
  num->audioEnGroup = Voices("Num", "en", n);
  // "Num/count" stands in the type's place in the path, so countImgs[0] comes from
  // "cards/Num/count/1/".
  for (int g = 0; g < 6; ++g) num->countImgs[g] = Pictures("Num/count", g + 1, n);
  ReadColors(num->numColor, num->numContentColor);

  FillThree(go->AddComponent<PeopleManager>(), "People", count("People"), true);

  auto* common = go->AddComponent<CommonAudio>();
  common->audioGreats = CommonClips("great");
  common->audioWrongs = CommonClips("wrong");
  common->audioCompletes = CommonClips("complete");
  common->audioQuicks = CommonClips("quick");
  common->audioWhat = CommonClips("what");

  // Publish at once: scene builders read the banks before the end of the build.
  for (auto& c : go->components()) c->Awake();
  return go;
}

namespace {
// One entry per content type: fills a card's face from that type's bank; false without the bank.
using FaceFill = bool (*)(int id, CardFace& face);

template <class B>
bool FromBank(int id, CardFace& face) {
  const B* b = B::instance();
  if (!b) return false;
  FaceFromBank(b, id, face);
  return true;
}

// The Word bank is filled without English voices, so FaceFromBank alone would leave the face with
// no English clip.
bool WordFace(int id, CardFace& face) {
  if (!FromBank<WordManager>(id, face)) return false;
  face.enAudio = face.cnAudio;  // one clip serves both languages
  return true;
}

// Keys must match the type field of the catalogue exactly. "All" is a filter and not a card type,
// so it has no entry.
const std::map<std::string, FaceFill, std::less<>> kFaceFills = {
    {"Num", FromBank<NumManager>},
    {"Word", WordFace},
    {"Animal", FromBank<AnimalManager>},
    {"Vegetable", FromBank<VegetableManager>},
    {"Transport", FromBank<TransportManager>},
    {"Clothes", FromBank<ClothesManager>},
    {"Article", FromBank<ArticleManager>},
    {"Appliances", FromBank<AppliancesManager>},
    {"Fruit", FromBank<FruitManager>},
    {"People", FromBank<PeopleManager>},
};
}  // namespace

// The face is built in a local copy, so out is untouched whenever this returns false. An unknown
// type or an absent bank fails without a log line.
bool LookupCardFace(const Card& card, CardFace& out) {
  auto fill = kFaceFills.find(card.type);
  CardFace face;
  if (fill == kFaceFills.end() || !fill->second(card.id, face)) return false;
  // Only the first picture is required; the other two and the voices may be empty. An id past the
  // end of its bank also ends here, because At gave it a default sprite.
  if (face.cardImgs[0].empty()) {
    Debug::Log("卡片 " + card.type + " " + std::to_string(card.id) + " 没有图片");
    return false;
  }
  out = face;
  return true;
}

}  // namespace sprout
