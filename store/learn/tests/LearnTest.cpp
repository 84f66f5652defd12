// The learning model as tables of answers and what follows from them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "learn/Learn.h"

namespace sprout::learn {
namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kT0 = 1'800'000'000;

Answer A(std::string item, bool right, int64_t at, int level = 1, bool hint = false, int64_t child = 1,
         std::string game = "FindGame", std::string type = "Animal") {
  Answer a;
  a.child = child;
  a.game = std::move(game);
  a.type = std::move(type);
  a.item = std::move(item);
  a.right = right;
  a.ms = 2000;
  a.level = level;
  a.hint = hint;
  a.playedAt = at;
  return a;
}

TEST(Memory, RecallFallsByAPowerLawAndIsNinetyPercentAtTheStability) {
  Memory m;
  Review(m, true, false, kT0);
  ASSERT_GT(m.stability, 0);
  struct Case {
    double days;
    double recall;
  } cases[] = {{0, 1.0}, {m.stability, 0.9}, {4 * m.stability, std::pow(1 + 4 * 19.0 / 81, -0.5)}};
  for (const Case& c : cases)
    EXPECT_NEAR(Recall(m, kT0 + (int64_t)(c.days * kDay)), c.recall, 1e-3) << c.days;
  EXPECT_NEAR((double)(DueAt(m) - kT0) / kDay, m.stability, 1e-3);
  EXPECT_EQ(Recall(Memory{}, kT0), 0);
}

TEST(Memory, SpacedRightAnswersGrowStabilityMoreThanMassedOnes) {
  Memory massed, spaced;
  Review(massed, true, false, kT0);
  Review(spaced, true, false, kT0);
  Review(massed, true, false, kT0 + 60);             // a minute later
  Review(spaced, true, false, kT0 + 4 * kDay);        // days later
  EXPECT_LT(massed.stability, spaced.stability);
  EXPECT_LT(massed.stability, 1.05 * 3.7145);  // hardly grown
  Memory missed = spaced;
  Review(missed, false, false, kT0 + 5 * kDay);
  EXPECT_LT(missed.stability, spaced.stability);
  EXPECT_FALSE(missed.lastRight);
  EXPECT_GT(missed.difficulty, spaced.difficulty);
}

TEST(Memory, KnownAndDue) {
  // Each case: the answers to one item (right?, days after the start) and what the model says
  // a given number of days after the start.
  struct Case {
    const char* name;
    std::vector<std::pair<bool, double>> answers;
    double at;
    bool known, due;
  } cases[] = {
      {"never seen", {}, 0, false, false},
      {"one right pick may be a guess", {{true, 0}}, 0.1, false, false},
      {"two rights, soon after", {{true, 0}, {true, 1}}, 1.1, true, false},
      {"two rights, long forgotten", {{true, 0}, {true, 1}}, 200, false, true},
      {"missed last time", {{true, 0}, {true, 1}, {false, 2}}, 2.01, false, true},
      {"missed, then right twice", {{false, 0}, {true, 0.5}, {true, 3}}, 3.1, true, false},
  };
  for (const Case& c : cases) {
    Memory m;
    for (auto [right, day] : c.answers) Review(m, right, false, kT0 + (int64_t)(day * kDay));
    int64_t now = kT0 + (int64_t)(c.at * kDay);
    EXPECT_EQ(IsKnown(m, now), c.known) << c.name;
    EXPECT_EQ(IsDue(m, now), c.due) << c.name;
  }
}

TEST(Memory, TheForgettingScaleFollowsTheChildsOwnAnswers) {
  // Each case: answers to cards (item, right?, days after the start, hint?, child) into the model
  // of child 1, and where its scale ends: below, at or above the weights' 1.
  struct Row {
    const char* item;
    bool right;
    double day;
    bool hint = false;
    int64_t child = 1;
  };
  struct Case {
    const char* name;
    std::vector<Row> rows;
    int side;  // -1 below 1, 0 at 1, +1 above
    double fitRate = MemoryTuning{}.fitRate;
  } cases[] = {
      {"a first answer says nothing of forgetting", {{"1", false, 0}, {"2", true, 0}}, 0},
      {"a right answer a moment later says nothing", {{"1", true, 0}, {"1", true, 0.0001}}, 0},
      {"missed the next day, though the weights give it days", {{"1", true, 0}, {"1", false, 1}}, -1},
      {"missed a moment later", {{"1", true, 0}, {"1", false, 0.0001}}, -1},
      {"right long after it should have gone", {{"1", true, 0}, {"1", true, 60}}, 1},
      {"an answer after a hint is help, not memory", {{"1", true, 0}, {"1", false, 1, true}}, 0},
      {"another child's misses are not this child's memory",
       {{"1", true, 0, false, 2}, {"1", false, 1, false, 2}}, 0},
      {"no fitting: the scale stays", {{"1", true, 0}, {"1", false, 1}}, 0, 0.0},
  };
  for (const Case& c : cases) {
    Model m;
    m.child = 1;
    m.memory.fitRate = c.fitRate;
    for (const Row& r : c.rows) {
      Answer a = A(r.item, r.right, kT0 + (int64_t)(r.day * kDay), 1, r.hint, r.child);
      Apply(m, a);
    }
    double s = m.memory.stabilityScale;
    if (c.side < 0) EXPECT_LT(s, 1) << c.name;
    else if (c.side > 0) EXPECT_GT(s, 1) << c.name;
    else EXPECT_NEAR(s, 1, 1e-3) << c.name;
  }
}

TEST(Memory, AChildWhoForgetsSeesKnownCardsComeDueSooner) {
  // Cards right twice a day apart; the weights call them known for days. A child who then misses
  // card after card the next day brings the scale down, inside its bounds.
  std::vector<Answer> rows;
  for (int i = 0; i < 40; ++i) {
    std::string item = std::to_string(i);
    rows.push_back(A(item, true, kT0 + i));
    rows.push_back(A(item, true, kT0 + kDay + i));
  }
  Model before = Rebuild(rows, 1);
  const Memory* card = before.Find("Animal", "0");
  ASSERT_TRUE(card);
  int64_t twoDaysOn = kT0 + 3 * kDay;
  ASSERT_TRUE(IsKnown(*card, twoDaysOn, before.memory));
  for (int i = 1; i < 40; ++i) rows.push_back(A(std::to_string(i), false, kT0 + 2 * kDay + i));
  Model after = Rebuild(rows, 1);
  EXPECT_LT(after.memory.stabilityScale, before.memory.stabilityScale);
  EXPECT_GE(after.memory.stabilityScale, after.memory.scaleMin);
  // Card 0 was never missed, yet from this child it is not counted on for days.
  const Memory* same = after.Find("Animal", "0");
  ASSERT_TRUE(same);
  EXPECT_FALSE(IsKnown(*same, twoDaysOn, after.memory));
  EXPECT_TRUE(IsDue(*same, twoDaysOn, after.memory));
}

TEST(Memory, EachCardsForgettingFollowsItsOwnAnswers) {
  // Two cards met alike, then asked every two days: the one kept comes to forget slower than the
  // child's rate, the one lost faster; with the fit off both stay at the child's rate.
  struct Case {
    const char* name;
    double rate;
    bool kept;
    int sign;  // of the card's bias after the answers
  } cases[] = {
      {"kept every time", 1.5, true, +1},
      {"lost every time", 1.5, false, -1},
      {"fit off, kept", 0, true, 0},
      {"fit off, lost", 0, false, 0},
  };
  for (const Case& c : cases) {
    Model m;
    m.child = 1;
    m.memory.fitRate = 0;  // the child's scale held, so the card's own fit shows alone
    m.memory.cardFitRate = c.rate;
    Apply(m, A("x", true, kT0));
    for (int i = 1; i <= 6; ++i) Apply(m, A("x", c.kept, kT0 + i * 2 * kDay));
    const Memory* x = m.Find("Animal", "x");
    ASSERT_TRUE(x) << c.name;
    if (c.sign == 0) EXPECT_EQ(x->bias, 0) << c.name;
    else EXPECT_EQ(x->bias > 0 ? 1 : -1, c.sign) << c.name << " bias " << x->bias;
    EXPECT_GE(x->bias, m.memory.biasMin) << c.name;
    EXPECT_LE(x->bias, m.memory.biasMax) << c.name;
  }
  // The bias is what the recall reads: the same memory, one card kept longer.
  Memory a, b;
  Review(a, true, false, kT0);
  b = a;
  a.bias = 1;
  EXPECT_GT(Recall(a, kT0 + 3 * kDay), Recall(b, kT0 + 3 * kDay));
  EXPECT_GT(DueAt(a), DueAt(b));
  // Many misses in a row do not run the bias past its floor.
  Model lost;
  lost.child = 1;
  lost.memory.cardFitRate = 50;
  Apply(lost, A("y", true, kT0));
  for (int i = 1; i <= 20; ++i) Apply(lost, A("y", false, kT0 + i * kDay));
  EXPECT_DOUBLE_EQ(lost.Find("Animal", "y")->bias, lost.memory.biasMin);
}

TEST(Model, ACardMetFirstStartsFromHowHardTheDeviceRatesIt) {
  // Other children on the tablet always miss "hard" and always get "easy"; child 1 meets both now.
  std::vector<Answer> rows;
  int64_t t = kT0;
  for (int i = 0; i < 20; ++i)
    for (int64_t other : {2, 3}) {
      rows.push_back(A("easy", true, t++, 1, false, other));
      rows.push_back(A("hard", false, t++, 1, false, other));
    }
  rows.push_back(A("easy", true, t++));
  rows.push_back(A("hard", true, t++));
  struct Case {
    double prior;
    bool apart;
  } cases[] = {{0, false}, {1, true}};
  for (const Case& c : cases) {
    Model m;
    m.child = 1;
    m.memory.cardPrior = c.prior;
    for (const Answer& a : rows) Apply(m, a);
    const Memory* easy = m.Find("Animal", "easy");
    const Memory* hard = m.Find("Animal", "hard");
    ASSERT_TRUE(easy && hard);
    if (c.apart) {
      EXPECT_GT(easy->bias, hard->bias) << "prior " << c.prior;
      EXPECT_GT(Recall(*easy, t + kDay, m.memory), Recall(*hard, t + kDay, m.memory));
    } else {
      EXPECT_EQ(easy->bias, hard->bias) << "prior " << c.prior;
    }
  }
}

TEST(Model, RebuildIsTheSameInAnyOrderAndKeepsChildrenApart) {
  std::vector<Answer> rows = {A("1", true, kT0), A("2", false, kT0 + 10), A("1", true, kT0 + kDay),
                              A("1", false, kT0 + 20, 1, false, 2), A("3", true, kT0 + 30, 1, false, 2)};
  Model inOrder = Rebuild(rows, 1);
  std::vector<Answer> shuffled = {rows[4], rows[2], rows[0], rows[3], rows[1]};
  Model mixed = Rebuild(shuffled, 1);
  ASSERT_EQ(inOrder.items.size(), 2u);  // child 2's item 3 is not child 1's
  EXPECT_EQ(mixed.items.size(), 2u);
  for (const char* item : {"1", "2"}) {
    const Memory* a = inOrder.Find("Animal", item);
    const Memory* b = mixed.Find("Animal", item);
    ASSERT_TRUE(a && b) << item;
    EXPECT_DOUBLE_EQ(a->stability, b->stability) << item;
    EXPECT_EQ(a->seen, b->seen) << item;
  }
  EXPECT_EQ(inOrder.Find("Animal", "1")->right, 2);
  EXPECT_EQ(inOrder.now, kT0 + kDay);
  // Item difficulty comes from every child: child 2 missed item 1 too.
  EXPECT_EQ(inOrder.difficulty.at("FindGame\x1f" "Animal\x1f" "1").answers, 3);
  EXPECT_DOUBLE_EQ(inOrder.Skill("FindGame"), mixed.Skill("FindGame"));
}

TEST(Model, EloSeparatesStrongFromWeakAndEasyFromHard) {
  std::vector<Answer> rows;
  int64_t t = kT0;
  // Child 1 gets everything right; child 2 gets the hard item wrong and the easy one right.
  for (int round = 0; round < 30; ++round) {
    rows.push_back(A("easy", true, t++, 1, false, 1));
    rows.push_back(A("hard", true, t++, 1, false, 1));
    rows.push_back(A("easy", true, t++, 1, false, 2));
    rows.push_back(A("hard", false, t++, 1, false, 2));
  }
  Model one = Rebuild(rows, 1), two = Rebuild(rows, 2);
  EXPECT_GT(one.Skill("FindGame"), two.Skill("FindGame"));
  EXPECT_GT(two.Chance("FindGame", "Animal", "easy", 1), two.Chance("FindGame", "Animal", "hard", 1));
  EXPECT_GT(two.Chance("FindGame", "Animal", "easy", 1), 0.7);
  EXPECT_LT(two.Chance("FindGame", "Animal", "hard", 1), 0.4);
}

TEST(Choice, DueAndMissedFirstThenAFewNewThenLearningThenKnown) {
  std::vector<std::string> items = {"known", "missed", "new1", "new2", "new3", "due", "learning"};
  std::vector<Answer> rows = {
      A("known", true, kT0 - 3 * kDay), A("known", true, kT0 - 2 * kDay),
      A("missed", false, kT0 - 10),
      A("due", true, kT0 - 300 * kDay), A("due", true, kT0 - 299 * kDay),
      A("learning", true, kT0 - 100),
  };
  Model m = Rebuild(rows, 1);
  struct Case {
    int k;
    std::vector<std::string> first;  // what fills the round, in order
  } cases[] = {
      // at most a third of a round is due or missed: the other due card waits behind the rest
      {2, {"missed", "?", "?", "?", "learning", "known", "due"}},
      {5, {"missed", "due", "?", "?", "?", "learning", "known"}},
      // a round that needs every card takes the new ones it needs
      {7, {"missed", "due", "?", "?", "?", "learning", "known"}},
  };
  for (const Case& c : cases) {
    std::vector<int> order = OrderItems(m, "Animal", items, c.k, kT0, 7);
    ASSERT_EQ(order.size(), items.size());
    for (int i = 0; i < (int)c.first.size(); ++i) {
      const std::string& got = items[order[i]];
      if (c.first[i] == "?") EXPECT_EQ(got.rfind("new", 0), 0u) << "k=" << c.k << " at " << i << " " << got;
      else EXPECT_EQ(got, c.first[i]) << "k=" << c.k << " at " << i;
    }
  }
  // New cards a few at a time: with more of them than a round takes, the fourth waits behind
  // the known one.
  std::vector<std::string> more = items;
  more.push_back("new4");
  std::vector<int> order = OrderItems(m, "Animal", more, 2, kT0, 7);
  EXPECT_EQ(more[order[5]], "known");
  EXPECT_EQ(more[order[6]], "due");
  EXPECT_EQ(more[order[7]].rfind("new", 0), 0u);
}

TEST(Choice, DueCardsTheLikeliestRememberedFirstUnlessTold) {
  // Three due cards: one missed a moment ago (its answer just shown), one just below the target,
  // one long gone. No fitting, so the weights' recall orders them.
  std::vector<Answer> rows = {A("missed", true, kT0 - 9 * kDay), A("missed", false, kT0 - 10),
                              A("justDue", true, kT0 - 10 * kDay), A("justDue", true, kT0 - 9 * kDay),
                              A("gone", true, kT0 - 400 * kDay)};
  Model m;
  m.child = 1;
  m.memory.fitRate = 0;
  for (const Answer& a : rows) Apply(m, a);
  for (const char* item : {"missed", "justDue", "gone"}) ASSERT_TRUE(IsDue(*m.Find("Animal", item), kT0, m.memory));
  ASSERT_GT(Recall(*m.Find("Animal", "justDue"), kT0, m.memory), Recall(*m.Find("Animal", "gone"), kT0, m.memory));
  std::vector<std::string> items = {"gone", "justDue", "missed"};
  struct Case {
    bool strongestFirst, missedFirst;
    std::vector<std::string> order;
  } cases[] = {
      {true, false, {"missed", "justDue", "gone"}},  // the default
      {true, true, {"missed", "justDue", "gone"}},
      {false, false, {"gone", "justDue", "missed"}},
      {false, true, {"missed", "gone", "justDue"}},
  };
  for (const Case& c : cases) {
    ChoiceTuning t;
    t.duePerRoundPercent = 100;
    t.dueStrongestFirst = c.strongestFirst;
    t.missedFirst = c.missedFirst;
    std::vector<int> order = OrderItems(m, "Animal", items, 3, kT0, 1, t);
    ASSERT_EQ(order.size(), 3u);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(items[order[i]], c.order[i]) << "strongest " << c.strongestFirst << " missed " << c.missedFirst;
  }
  // The default tuning is the first case.
  EXPECT_TRUE(ChoiceTuning{}.dueStrongestFirst);
  EXPECT_FALSE(ChoiceTuning{}.missedFirst);
}

TEST(Choice, ACapOnCardsBeingLearntHoldsNewOnesBack) {
  // Two cards being learnt (met a moment ago, not known), one known, three new; a round of 3.
  std::vector<Answer> rows = {A("learning1", true, kT0 - 60), A("learning2", true, kT0 - 50),
                              A("known", true, kT0 - 3 * kDay), A("known", true, kT0 - 2 * kDay)};
  Model m = Rebuild(rows, 1);
  std::vector<std::string> items = {"learning1", "learning2", "known", "new1", "new2", "new3"};
  struct Case {
    int cap;
    int newAhead;  // new cards before the known one
  } cases[] = {{0, 3}, {5, 3}, {4, 2}, {3, 1}, {2, 0}, {1, 0}};
  for (const Case& c : cases) {
    ChoiceTuning t;
    t.learningCap = c.cap;
    std::vector<int> order = OrderItems(m, "Animal", items, 3, kT0, 1, t);
    int ahead = 0;
    for (int i : order) {
      if (items[i] == "known") break;
      ahead += items[i].rfind("new", 0) == 0;
    }
    EXPECT_EQ(ahead, c.newAhead) << "cap " << c.cap;
  }
}

TEST(Choice, ADueCardAsGoodAsForgottenIsTaughtAgainWithTheNewOnes) {
  // "faded" was last right two months ago (its recall is low), "due" six days ago.
  std::vector<std::string> items = {"new1", "faded", "due", "new2"};
  std::vector<Answer> rows = {A("faded", true, kT0 - 60 * kDay), A("due", true, kT0 - 6 * kDay)};
  Model m = Rebuild(rows, 1);
  m.memory.stabilityScale = 1;
  double faded = Recall(*m.Find("Animal", "faded"), kT0, m.memory);
  double due = Recall(*m.Find("Animal", "due"), kT0, m.memory);
  ASSERT_LT(faded, due);
  ASSERT_TRUE(IsDue(*m.Find("Animal", "due"), kT0, m.memory));
  struct Case {
    double retire;
    std::vector<std::string> order;
  } cases[] = {
      {0, {"due", "faded"}},                 // both reviews, the likeliest remembered first
      {(faded + due) / 2, {"due", "new"}},   // faded after the new ones
      {1, {"new", "new"}},                   // every due card taught again
  };
  for (const Case& c : cases) {
    ChoiceTuning t;
    t.retireBelow = c.retire;
    std::vector<int> order = OrderItems(m, "Animal", items, 4, kT0, 1, t);
    ASSERT_EQ(order.size(), items.size());
    for (int j = 0; j < 2; ++j) {
      std::string got = items[order[j]];
      if (got.rfind("new", 0) == 0) got = "new";
      EXPECT_EQ(got, c.order[j]) << "retire " << c.retire << " at " << j;
    }
    if (c.retire > 0) EXPECT_EQ(items[order.back()], "faded") << "retire " << c.retire;
  }
}

TEST(Choice, ACardThatWillNotStickWaitsForAWhile) {
  // "lost" was missed a while ago and this child forgets it much faster than its other cards;
  // "due" was missed too, its bias the child's own. Three cards never met.
  std::vector<std::string> items = {"new1", "lost", "due", "new2", "new3"};
  struct Case {
    const char* name;
    double below, days;
    double bias;
    int64_t ago;
    bool waits;  // "lost" comes after the new cards
  } cases[] = {
      {"kept losing: waits", -3, 7, -3.5, kDay, true},
      {"set aside for good", -3, 0, -3.5, 30 * kDay, true},
      {"back after the days", -3, 7, -3.5, 8 * kDay, false},
      {"bias above the line", -4, 7, -3.5, kDay, false},
      {"off", 0, 7, -3.5, kDay, false},
  };
  for (const Case& c : cases) {
    Model m = Rebuild(std::vector<Answer>{A("lost", false, kT0 - c.ago), A("due", false, kT0 - kDay)}, 1);
    m.items.at(ItemKey("Animal", "lost")).bias = c.bias;
    ChoiceTuning t;
    t.setAsideBelow = c.below;
    t.setAsideDays = c.days;
    std::vector<int> order = OrderItems(m, "Animal", items, 4, kT0, 1, t);
    int lost = -1, lastNew = -1;
    for (int j = 0; j < (int)order.size(); ++j) {
      if (items[order[j]] == "lost") lost = j;
      if (items[order[j]].rfind("new", 0) == 0) lastNew = j;
    }
    EXPECT_EQ(items[order[0]], "due") << c.name;
    EXPECT_EQ(lost > lastNew, c.waits) << c.name;
  }
}

TEST(Choice, NewCardsTheEasiestFirstByTheDevicesRatings) {
  // Children 2 and 3 always get "easy" and always miss "hard"; child 1 has met nothing.
  std::vector<Answer> rows;
  int64_t t = kT0 - 1000;
  for (int i = 0; i < 10; ++i)
    for (int64_t other : {2, 3}) {
      rows.push_back(A("easy", true, t++, 1, false, other));
      rows.push_back(A("hard", false, t++, 1, false, other));
    }
  Model m = Rebuild(rows, 1);
  std::vector<std::string> items = {"hard", "a", "easy", "b", "c"};
  std::vector<int> bySeed = OrderItems(m, "Animal", items, 3, kT0, 7);
  struct Case {
    const char* game;
    bool rated;
  } cases[] = {{"FindGame", true}, {"PairGame", false}, {"", false}};
  for (const Case& c : cases) {
    ChoiceTuning ct;
    ct.easiestFirstIn = c.game;
    std::vector<int> order = OrderItems(m, "Animal", items, 3, kT0, 7, ct);
    if (c.rated) {
      EXPECT_EQ(items[order.front()], "easy") << c.game;
      EXPECT_EQ(items[order.back()], "hard") << c.game;
    } else {
      EXPECT_EQ(order, bySeed) << "no ratings in '" << c.game << "': the seed decides";
    }
  }
}

TEST(Choice, TheSeedVariesNewCardsButNotWhatIsDue) {
  std::vector<std::string> items;
  for (int i = 0; i < 20; ++i) items.push_back(std::to_string(i));
  Model m = Rebuild(std::vector<Answer>{A("5", false, kT0 - 5)}, 1);
  std::set<int> seconds;
  for (uint64_t seed = 0; seed < 10; ++seed) {
    std::vector<int> order = OrderItems(m, "Animal", items, 4, kT0, seed);
    EXPECT_EQ(items[order[0]], "5");
    seconds.insert(order[1]);
  }
  EXPECT_GT(seconds.size(), 3u);
}

TEST(Level, UpWhenEasyDownWhenHardOtherwiseStays) {
  auto answers = [](int level, int right, int wrong, int hinted = 0) {
    std::vector<Answer> v;
    for (int i = 0; i < wrong; ++i) v.push_back(A("x", false, kT0 + i, level));
    for (int i = 0; i < hinted; ++i) v.push_back(A("x", true, kT0 + 100 + i, level, true));
    for (int i = 0; i < right; ++i) v.push_back(A("x", true, kT0 + 200 + i, level));
    return v;
  };
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    std::vector<Outcome> games;
    int current;
    int level, move;
  } cases[] = {
      {"nothing played", {}, {}, 1, 1, 0},
      {"all right, two games of three stars", answers(2, 12, 0), {{2, 3}, {2, 3}}, 2, 3, 1},
      {"all right, only one game yet", answers(2, 12, 0), {{2, 3}}, 2, 2, 0},
      {"all right but slow (two stars)", answers(2, 12, 0), {{2, 3}, {2, 2}}, 2, 2, 0},
      {"the older three-star game was at another level", answers(2, 12, 0), {{1, 3}, {2, 3}}, 2, 2, 0},
      {"right only with hints", answers(2, 4, 0, 8), {{2, 3}, {2, 3}}, 2, 2, 0},
      {"near 85 % stays", answers(3, 10, 2), {{3, 3}, {3, 2}}, 3, 3, 0},
      {"80 % stays", answers(3, 8, 2), {{3, 2}, {3, 2}}, 3, 3, 0},
      {"75 % stays", answers(3, 9, 3), {{3, 2}, {3, 2}}, 3, 3, 0},
      {"two thirds comes down", answers(3, 8, 4), {{3, 2}, {3, 2}}, 3, 2, -1},
      {"top level stays at the top", answers(5, 12, 0), {{5, 3}, {5, 3}}, 5, 5, 0},
      {"struggling comes down", answers(3, 3, 6), {}, 3, 2, -1},
      {"struggling at level 1 stays", answers(1, 0, 9), {}, 1, 1, 0},
      {"two one-star mazes come down", answers(4, 0, 2), {{4, 1}, {4, 1}}, 4, 3, -1},
      {"one poor game of many misses comes down", answers(3, 2, 3), {{3, 1}}, 3, 2, -1},
      {"gentle mode's given stars do not count: earned ones do", answers(2, 12, 0),
       {{2, 2, true}, {2, 2, true}}, 2, 2, 0},
      {"a level beyond the top is brought into range", {}, {}, 9, 5, 0},
  };
  for (const Case& c : cases) {
    LevelChoice got = NextLevel(c.answers, c.games, c.current);
    EXPECT_EQ(got.level, c.level) << c.name;
    EXPECT_EQ(got.move, c.move) << c.name;
  }
}

TEST(Path, MixesAbilitiesFollowsWhatIsDueAndNeverRepeatsAGame) {
  std::unordered_map<std::string, std::vector<std::string>> itemsOf = {
      {"Animal", {"1", "2", "3"}}, {"Fruit", {"1", "2", "3"}}};
  // Both types played a moment ago and none new; the fruit were missed.
  std::vector<Answer> rows;
  for (const char* item : {"1", "2", "3"}) {
    rows.push_back(A(item, true, kT0 - 40, 1, false, 1, "FindGame", "Animal"));
    rows.push_back(A(item, false, kT0 - 10, 1, false, 1, "FindGame", "Fruit"));
  }
  Model m = Rebuild(rows, 1);
  std::vector<PathGame> games = {{"PairGame", "memory", {"Animal", "Fruit"}, 0},
                                 {"FindGame", "attention", {"Animal", "Fruit"}, 0},
                                 {"TurnGame", "memory", {"Animal", "Fruit"}, 0},
                                 {"MazeGame", "logic", {}, 20}};
  std::vector<PathStep> path = PlanDay(m, games, itemsOf, kT0, 3);
  ASSERT_EQ(path.size(), 4u);
  EXPECT_EQ(path[0].type, "Fruit");  // three cards due
  // Fruit the child keeps losing wait in the round, so they do not draw the day either.
  // (The animals here were played an hour before the fruit: without the three due fruit, the
  // animals' longer rest decides.)
  {
    std::vector<Answer> apart;
    for (const char* item : {"1", "2", "3"}) {
      apart.push_back(A(item, true, kT0 - 3600, 1, false, 1, "FindGame", "Animal"));
      apart.push_back(A(item, false, kT0 - 10, 1, false, 1, "FindGame", "Fruit"));
    }
    struct Case {
      double bias;
      const char* first;
    } cases[] = {{0, "Fruit"}, {-3.5, "Animal"}};
    for (const Case& c : cases) {
      Model lost = Rebuild(apart, 1);
      for (const char* item : {"1", "2", "3"}) lost.items.at(ItemKey("Fruit", item)).bias = c.bias;
      std::vector<PathGame> find = {{"FindGame", "attention", {"Animal", "Fruit"}, 0}};
      EXPECT_EQ(PlanDay(lost, find, itemsOf, kT0, 3)[0].type, c.first) << "fruit's bias " << c.bias;
    }
  }
  // A type left alone for days comes back before one just played.
  itemsOf["Vegetable"] = {"1", "2"};
  std::vector<Answer> later = rows;
  for (const char* item : {"1", "2"}) later.push_back(A(item, true, kT0 - 5 * 86400, 1, false, 1, "FindGame", "Vegetable"));
  for (Answer& a : later) if (a.type == "Fruit") a.right = true;
  std::vector<PathGame> one = {{"FindGame", "attention", {"Animal", "Fruit", "Vegetable"}, 0}};
  EXPECT_EQ(PlanDay(Rebuild(later, 1), one, itemsOf, kT0, 3)[0].type, "Vegetable");
  std::set<std::string> seen;
  for (const PathStep& s : path) EXPECT_TRUE(seen.insert(s.game).second) << s.game;
  // The two memory games are not next to each other.
  for (size_t i = 1; i < path.size(); ++i)
    EXPECT_FALSE((path[i].game == "PairGame" && path[i - 1].game == "TurnGame") ||
                 (path[i].game == "TurnGame" && path[i - 1].game == "PairGame"));
}

TEST(Corner, KnownOutOfEachTypeMostMissedAndDue) {
  std::vector<Answer> rows = {A("1", true, kT0 - 2 * kDay), A("1", true, kT0 - kDay),  // known
                              A("2", false, kT0 - 50), A("2", false, kT0 - 40), A("2", true, kT0 - 30),
                              A("3", false, kT0 - 20)};
  Model m = Rebuild(rows, 1);
  std::vector<std::string> items = {"1", "2", "3", "4"};
  TypeKnowledge k = Knowledge(m, "Animal", items, kT0);
  EXPECT_EQ(k.total, 4);
  EXPECT_EQ(k.seen, 3);
  EXPECT_EQ(k.known, 1);
  EXPECT_EQ(k.due, 1);  // item 3, missed last
  std::vector<std::string> missed = MostMissed(m, 5);
  ASSERT_EQ(missed.size(), 2u);
  EXPECT_EQ(missed[0], ItemKey("Animal", "2"));
  EXPECT_EQ(missed[1], ItemKey("Animal", "3"));
  std::vector<std::string> due = DueNow(m, kT0, 5);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0], ItemKey("Animal", "3"));
}

}  // namespace
}  // namespace sprout::learn
