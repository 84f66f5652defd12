#pragma once
// What a child knows, computed from the answers alone: pure functions over rows, no engine, no
// file. Nothing here is stored; the model is rebuilt from the `answers` table whenever it is
// needed, and extended answer by answer while the program runs.
//
// Memory: per child and item, the stability / difficulty model of the open FSRS scheduler (its
// 4.5 form and default weights): recall falls by a power law, R(t) = (1 + 19/81 * t/S)^-0.5, so
// that R = 90 % when t = S days. A right answer after a long gap grows S a lot, one a minute
// after the last grows it hardly at all (the spacing effect); a miss shrinks it. Chosen over
// Leitner boxes and SM-2 because it predicts recall at any moment (the corner's "known" and the
// cards' "due" are one number, not a box) and its weights were fitted on millions of reviews.
//
// Skill: per child and game an Elo rating against the difficulty of each item (and of each
// level of the game), learnt from every answer on this device, with the uncertainty factor
// K(n) = a / (1 + b n) of Pelánek's adaptive practice systems.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sprout::learn {

// One row of `answers`, as the model reads it.
struct Answer {
  int64_t child = 0;
  std::string game, type, item;
  bool right = false;
  int ms = 0;
  int level = 0;
  bool hint = false;
  int64_t playedAt = 0;  // seconds since 1970
};

// One finished game of `results`, as the level rule reads it.
struct Outcome {
  int level = 0;
  int stars = 0;  // the stars the game gave by its own rule (also in gentle mode)
  bool gentle = false;
  int64_t playedAt = 0;
};

// FSRS-4.5's default weights (w0..w16).
struct MemoryTuning {
  double w[17] = {0.4872, 1.4003, 3.7145, 13.8206, 5.1618, 1.2298, 0.8975, 0.031, 1.6474,
                  0.1367, 1.0461, 2.1072, 0.0793, 0.3246, 1.587,  0.2272, 2.8755};
  double target = 0.9;    // recall below this is due
  double stabilityScale = 1;  // days of a child's memory per day of the weights' (fitted on adults)
  int rightToKnow = 2;    // a first right pick may be a guess
  // How fast stabilityScale follows this child's own answers (0: it stays where it is set). The
  // weights were fitted on adults reviewing on purpose; a young child may forget much sooner, and
  // a scheduler that thinks a card is known for days when it is gone by tomorrow brings nothing
  // back in time. Each answer to a card met before moves the scale by the gradient of the answer's
  // log-loss under the recall predicted for it.
  double fitRate = 0.05;
  double scaleMin = 0.01, scaleMax = 4;
  // The same fit per card (Memory::bias): one animal is remembered for days, another is gone by
  // tomorrow, and the child's scale cannot tell them apart (the per-item term of half-life
  // regression, Settles & Meeder 2016). 0: every card forgets at the child's rate. A card has few
  // answers, so its step is bigger than the child's.
  double cardFitRate = 1.5;
  double biasMin = -4, biasMax = 4;
  // A card met for the first time starts from how hard it is rated for this child (skill against
  // the item's difficulty, from every answer on this device): bias = cardPrior * (skill - d).
  double cardPrior = 0;
};

// One item for one child.
struct Memory {
  double stability = 0;   // days until recall falls to 90 %
  double difficulty = 0;  // 1 (easy) to 10
  int64_t first = 0, last = 0;
  int seen = 0, right = 0, wrong = 0, hinted = 0;  // right: without a hint
  bool lastRight = false;
  // ln of this card's forgetting scale against the child's: above 0 it stays longer.
  double bias = 0;
};

// Recall probability now (0 for an item never seen).
double Recall(const Memory& m, int64_t now, const MemoryTuning& t = {});
// When recall falls to the target.
int64_t DueAt(const Memory& m, const MemoryTuning& t = {});
bool IsKnown(const Memory& m, int64_t now, const MemoryTuning& t = {});
// Seen, and either missed last time or fallen below the target.
bool IsDue(const Memory& m, int64_t now, const MemoryTuning& t = {});
// Moves t.stabilityScale and m.bias toward what one answer (right or not, no hint) to a card met
// before says: the gradient of its log-loss under the recall predicted for it.
void Fit(Memory& m, MemoryTuning& t, bool right, int64_t at);
// One answer's effect on an item's memory.
void Review(Memory& m, bool right, bool hint, int64_t at, const MemoryTuning& t = {});

struct Rating {
  double value = 0;
  int answers = 0;
};

struct SkillTuning {
  double a = 0.8, b = 0.05;  // K(n) = a / (1 + b n)
};
// The chance of a right answer of a child of rating `skill` on an item of difficulty `d`.
double Expected(double skill, double d);

// The key of an item within its type: "Animal\x1f" "12".
std::string ItemKey(std::string_view type, std::string_view item);

struct Model {
  int64_t child = 0;
  int64_t now = 0;  // the newest answer's time
  std::unordered_map<std::string, Memory> items;   // this child's, by ItemKey
  std::unordered_map<std::string, Rating> skill;   // this child's, by game
  // Learnt from every child's answers on this device.
  std::unordered_map<std::string, Rating> difficulty;  // by game + ItemKey
  std::unordered_map<std::string, Rating> levelShift;  // by game + level
  std::unordered_map<int64_t, std::unordered_map<std::string, Rating>> others;  // other children's skills
  MemoryTuning memory;
  SkillTuning skills;

  const Memory* Find(std::string_view type, std::string_view item) const;
  double Skill(const std::string& game) const;
  // The chance the child answers this item of this game at this level right.
  double Chance(const std::string& game, std::string_view type, std::string_view item, int level) const;
};

// Every answer of the device (any child, oldest first or in any order) into the model of one child.
Model Rebuild(std::span<const Answer> answers, int64_t child);
// One more answer (of any child) into a model.
void Apply(Model& model, const Answer& a);

// --- choosing what comes ----------------------------------------------------------------------

struct ChoiceTuning {
  int newPerRound = 3;  // new items a round brings at most while others are there to fill it
  bool newInOrder = false;  // new items in the list's (teaching) order rather than mixed by the seed
  int duePerRoundPercent = 34;  // due and missed items take at most this share of a round
  // New items wait while this many of the type are met but not yet known (0: no limit): a
  // young child learns a few cards at a time well rather than all of them a little.
  int learningCap = 0;
  // Due cards the likeliest still remembered first (FSRS's "descending retrievability" order for
  // a backlog): a card nearly gone costs a slow miss and is saved by little, one just due is saved
  // by a quick right answer. Off: the weakest first.
  bool dueStrongestFirst = true;
  // A card missed last time ahead of every other due card, whatever its recall.
  bool missedFirst = false;
  // A due card whose recall the model puts below this is as good as new: it is taught again with
  // the new ones (its name said, the card shown) rather than spent as a review on a slow miss.
  // 0: every due card is a review.
  double retireBelow = 0;
  // New cards the easiest first, by their rating in this game (from every child's answers on the
  // device); empty: mixed by the seed. Ratings of cards nobody has met are equal: the seed decides.
  std::string easiestFirstIn;
  // A card this child keeps losing (its fitted bias below this: it forgets it e^3 = 20 times
  // faster than its other cards) waits behind the rest of the type for setAsideDays, then comes
  // back as due; a right answer then lifts it. Time goes to cards that can be kept, as a teacher
  // puts a card that will not stick aside for a while. 0: never set aside.
  double setAsideBelow = -3;
  double setAsideDays = 7;
};
// The order in which the items of one type should fill a round of k: due and missed ones first
// (the likeliest remembered first, at most a third of the round), then a few new ones, then ones
// still being learnt, then known ones (longest unseen first), then the other due ones, then the
// rest of the new ones.
// `seed` breaks ties so rounds differ. Indices into `items`, all of them.
std::vector<int> OrderItems(const Model& model, std::string_view type, std::span<const std::string> items, int k,
                            int64_t now, uint64_t seed, const ChoiceTuning& t = {});

// --- the level ----------------------------------------------------------------------------------

struct LevelTuning {
  int top = 5;
  int window = 12;          // answers looked at
  double upShare = 0.9;     // right share (hints count as wrong) to go up
  int upGames = 2;          // finished games at this level, each with every star the game gives
  int upStars = 3;
  int downAnswers = 6;      // at least so many answers at this level before it comes down
  // Aimed at 85 % right: up at 90 % (with every star), down under 75 %; each level's window
  // starts when the child comes to it, so one poor game after a move does not undo it.
  double downShare = 0.75;  // below this it comes down
  double lastGameShare = 0.75;  // or the last game earned one star and was below this
};

struct LevelChoice {
  int level = 1;
  int move = 0;  // +1 up, -1 down, 0 stays
};
// The level to play next, from this child's answers and finished games of one game (oldest
// first) and the level played last: up when the child succeeds often and easily, down when it
// struggles, so the share right settles near 85 %.
LevelChoice NextLevel(std::span<const Answer> answers, std::span<const Outcome> outcomes, int current,
                      const LevelTuning& t = {});

// --- the day's path -----------------------------------------------------------------------------

struct PathGame {
  std::string game;
  std::string ability;             // the home page's ability tag
  std::vector<std::string> types;  // content types the game can show ("" where it has none)
  int plays = 0;                   // finished games of this child in the last weeks (liking)
};
struct PathStep {
  std::string game, type;
};
struct PathTuning {
  int length = 4;          // games a day
  double due = 1.0;        // weight of each due item of the type (up to dueCap)
  int dueCap = 3;
  double fresh = 1.0;      // of each new item (up to newPerRound)
  double stale = 1.0;      // of the log of the hours since the type was last played: spacing pays
                           // more than going back to the cards just missed
  double staleCapHours = 72;
  double liking = 0.3;     // of the log of plays
  double sameAbility = 2;  // taken off when the last step trained the same ability
};
// The day's games: at each step the game and type with the best score of due items, new items,
// a game the child likes, and a mix of abilities; never the same game twice.
// `itemsOf(type)` lists the item ids of a type.
std::vector<PathStep> PlanDay(const Model& model, std::span<const PathGame> games,
                              const std::unordered_map<std::string, std::vector<std::string>>& itemsOf, int64_t now,
                              uint64_t seed, const PathTuning& t = {});

// --- what the corner shows ----------------------------------------------------------------------

struct TypeKnowledge {
  std::string type;
  int known = 0, seen = 0, total = 0, due = 0;
};
TypeKnowledge Knowledge(const Model& model, std::string_view type, std::span<const std::string> items, int64_t now);
// The n items missed most (wrong answers, then share wrong), as ItemKeys.
std::vector<std::string> MostMissed(const Model& model, int n);
// Items due now, weakest first, as ItemKeys.
std::vector<std::string> DueNow(const Model& model, int64_t now, int n);

}  // namespace sprout::learn
