#pragma once
// The card catalogue, the setting vocabulary (value tags) and the shuffles.
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace sprout {

class Card {
 public:
  Card(int id_, std::string name_, std::string nameEn_, std::string type_)
      : id(id_), name(std::move(name_)), nameEn(std::move(nameEn_)), type(std::move(type_)) {}
  int id;
  std::string name;
  std::string nameEn;
  std::string type;
};
using CardPtr = std::shared_ptr<const Card>;  // shared by reference, never changed

class GameTypeElement : public Behaviour<GameTypeElement> {
 public:
  enum class TypeElement { All = 0, Num, Animal, Word, Vegetable, Transport, Clothes, Article, Appliances, Fruit, People };
  TypeElement typeElement = TypeElement::All;
  GameTypeElement() = default;
  explicit GameTypeElement(TypeElement t) : typeElement(t) {}
};
using TypeElement = GameTypeElement::TypeElement;

// "Animal" for TypeElement::Animal; ParseType gives false for a name that is not a value.
std::string TypeName(TypeElement t);
bool ParseType(std::string_view name, TypeElement& out);
// Chinese display name of a type ("动物"), for labels.
std::string TypeDisplayName(TypeElement t);

class CountControlElement : public Behaviour<CountControlElement> {
 public:
  enum class CountControl { Num1 = 1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Num10 };
  CountControl countControl = CountControl::Num1;
  CountControlElement() = default;
  explicit CountControlElement(int n) : countControl((CountControl)n) {}
  int value() const { return (int)countControl; }
};

// Loads the catalogue when its object is created.
class CardData : public Behaviour<CardData> {
 public:
  std::string cardDataExl;             // the catalogue text; empty: read from the content folder
  std::vector<CardPtr> cardData;       // every card in file order
  std::vector<CardPtr> cardAll;
  void Awake() override;
  void GetCardData();
  std::vector<CardPtr> GetCardsByType(std::string_view _type) const;
};

// Parses catalogue text (lines at '\n' only, fields at ','; "#" first field = comment). A line
// with too few fields or an id that is not an integer is skipped with a log line naming it.
std::vector<CardPtr> ParseCatalogue(std::string_view text);
// The baked catalogue ("catalogue.csv" in the content folder), read and checked once per process
// and content folder: its text (empty, with one log line, when missing) and its cards.
std::string LoadCatalogueText();
const std::vector<CardPtr>& BakedCards();

class RandomFun {
 public:
  static std::vector<int> RanNumList(int Count);
};
// The integers 0..n-1 ordered by a fresh GUID each, first k of them.
std::vector<int> GuidOrder(int n, int k);

// Toggle-group reading rule: the value of the last toggle that is on among the active toggles
// at and below group, in tree order ("" / 0 when none is on).
std::string ReadTypeGroup(GameObject* group);
int ReadCountGroup(GameObject* group);
// The same, with the value taken from each toggle's label text (a child Text) as an integer.
int ReadCountGroupByLabel(GameObject* group, const std::string& labelChild = "Label");
bool ReadSwitch(GameObject* toggleObject);

}  // namespace sprout
