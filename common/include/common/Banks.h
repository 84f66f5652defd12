#pragma once
// Content banks (pictures and clips per content type), the feedback clips, the card faces.
#include <array>
#include <vector>

#include "common/Cards.h"

namespace sprout {

// Each bank publishes itself as the shared instance of its class when created (Awake).
#define SPROUT_BANK_INSTANCE(Class)        \
  static Class* instance() { return instance_.Get(); } \
  void Awake() override { instance_ = this; }          \
  inline static Ref<Class> instance_;

// Group 1 below level 3, one of groups 1 and 2 at level 3, one of the three at levels 4 and 5.
std::vector<Sprite> ByLevelGroup(int level, const std::vector<Sprite>& g1, const std::vector<Sprite>& g2,
                                 const std::vector<Sprite>& g3);

// The bank of a content type with three drawings per item, Chinese and English names, and the
// drawing chosen by level. One class per type (the tag), so each has its own shared instance.
template <class Tag>
class LevelBank : public Behaviour<LevelBank<Tag>> {
 public:
  SPROUT_BANK_INSTANCE(LevelBank)
  std::vector<Sprite> spritesGroup_1, spritesGroup_2, spritesGroup_3;
  std::vector<AudioClip> audiosGroup, audioEnGroup;
  std::vector<Sprite> GroupsSprites(int level) const {
    return ByLevelGroup(level, spritesGroup_1, spritesGroup_2, spritesGroup_3);
  }
};
using AppliancesManager = LevelBank<struct AppliancesBank>;
using ArticleManager = LevelBank<struct ArticleBank>;
using ClothesManager = LevelBank<struct ClothesBank>;
using TransportManager = LevelBank<struct TransportBank>;
using VegetableManager = LevelBank<struct VegetableBank>;

class AnimalManager : public Behaviour<AnimalManager> {
 public:
  SPROUT_BANK_INSTANCE(AnimalManager)
  std::vector<Sprite> spritesGroup_1, spritesGroup_2, spritesGroup_3;
  std::vector<AudioClip> audiosGroup, audioEnGroup;
  int spriteGroupNum = 3;
  std::vector<Sprite> GroupsSprites() const;
};
class FruitManager : public Behaviour<FruitManager> {
 public:
  SPROUT_BANK_INSTANCE(FruitManager)
  std::vector<Sprite> spritesGroup_1, spritesGroup_2, spritesGroup_3;
  std::vector<AudioClip> audiosGroup, audioEnGroup;
  std::vector<Sprite> GroupsSprites() const;
 private:
  int spriteGroupNum = 3;
};
class NumManager : public Behaviour<NumManager> {
 public:
  SPROUT_BANK_INSTANCE(NumManager)
  std::vector<Sprite> spritesGroup_1, spritesGroup_2, spritesGroup_3, spritesGroup_4, spritesGroup_5, spritesGroup_6;
  std::vector<AudioClip> audiosGroup, audioEnGroup;
  int spriteGroupNum = 6;
  std::vector<Color> numColor, numContentColor;
  // Counting faces: countImgs[g][id] is the digit of group g+1 with that many marks to count.
  std::array<std::vector<Sprite>, 6> countImgs;
  std::vector<Sprite> GroupsSprites() const;
  Color RanColor() const;
  Color RanContentColor() const;
};
class PeopleManager : public Behaviour<PeopleManager> {
 public:
  SPROUT_BANK_INSTANCE(PeopleManager)
  std::vector<Sprite> spritesGroup_1, spritesGroup_2, spritesGroup_3;
  std::vector<AudioClip> audiosGroup, audioEnGroup;
  std::vector<Sprite> GroupsSprites() const;
};
class WordManager : public Behaviour<WordManager> {
 public:
  SPROUT_BANK_INSTANCE(WordManager)
  std::vector<Sprite> spritesGroup_1, spritesGroup_2, spritesGroup_3;
  std::vector<AudioClip> audiosGroup;
  std::vector<Sprite> GroupsSprites(int num) const;
};

class CommonAudio : public Behaviour<CommonAudio> {
 public:
  SPROUT_BANK_INSTANCE(CommonAudio)
  std::vector<AudioClip> audioGreats, audioWrongs, audioCompletes, audioQuicks, audioWhat;
};

// Plays a uniformly drawn clip of the array once, at full volume, at the camera's position.
// An empty array writes a log line and plays nothing.
void PlayRandomClip(const std::vector<AudioClip>& clips);
void PlayClip(const AudioClip& clip);

// Creates every bank and CommonAudio under parent (or at the scene root), filled from the
// baked content. Call it in a scene's layout before the game objects that read the banks.
GameObject* CreateContentBanks(GameObject* parent = nullptr);

// The common core of the card displays: the three pictures (groups 1 to 3) and the two clips
// of a card from the bank of its type. False (and nothing filled) for a type without a bank.
struct CardFace {
  std::array<Sprite, 3> cardImgs;
  AudioClip cnAudio, enAudio;
};
bool LookupCardFace(const Card& card, CardFace& out);

// Steps 1 to 3 and 5 of a card display's ShowCard, for the displays whose `name` is a string:
// copy the card's id and name, then fill the pictures and clips. False when there is no card or
// its type has no bank (the picture on the card stays as it is).
template <class Display>
bool FillCardFace(Display& d) {
  if (!d.card) return false;
  d.id = d.card->id;
  d.name = d.card->name;
  CardFace face;
  if (!LookupCardFace(*d.card, face)) return false;
  d.cardImgs = face.cardImgs;
  d.cnAudio = face.cnAudio;
  d.enAudio = face.enAudio;
  return true;
}

}  // namespace sprout
