// Simulated children over 30 days: Sprout's adaptive choices against a fixed level and uniform
// cards. Run by bench/learning.sh; the model of a child is written down in bench/README.md.
//
// What is real here: the choice code of store/learn (the model fed answer by answer with Apply,
// OrderItems for which cards fill a round, NextLevel for the level, PlanDay for the type of each
// game) and the star rule of the frame games (a time star under the level's seconds a card, a
// wrong star under the level's wrong limit). The round is the Link game's: k = 3 x groups cards of
// one type, one answer a line. The child is simulated: it sees the question and the choices (what
// the screen shows) and answers from its hidden memory; the choosers never see that memory.
// The one exception is the oracle, printed on its own line: a yardstick of what the best schedule
// could reach in this simulated world, which reads the hidden memory and is never Sprout's.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "learn/Learn.h"

using namespace sprout;

namespace {

// ---- the hidden child: ACT-R memory with the spacing effect (Pavlik & Anderson 2005) -----------
double H() {
  const char* e = std::getenv("LEARN_SIM_H");
  return e ? std::atof(e) : 0.1;
}
struct ActR {
  double c = 0.217, a = 0.177;       // decay of a trace: d = c * e^m + a
  double tau = -0.704, s = 0.255;    // recall threshold and noise
  double h = H();                  // between-session time counts as h of clock time
};
const ActR kActR;

struct Trace {
  double at;     // psychological seconds
  double decay;
  double weight;
};

struct HiddenItem {
  double difficulty = 0;  // logit, N(0, 1)
  std::vector<Trace> traces;
};

double Activation(const HiddenItem& item, double now) {
  double sum = 0;
  for (const Trace& t : item.traces) {
    double age = std::max(1.0, now - t.at);
    sum += t.weight * std::pow(age, -t.decay);
  }
  return sum > 0 ? std::log(sum) : -1e9;
}

struct Child {
  double ability = 0;  // logit, N(0, 0.7)
  std::vector<HiddenItem> items;
  double Threshold(const HiddenItem& it) const { return kActR.tau + 0.4 * (it.difficulty - ability); }
  double Recall(int i, double now) const {
    const HiddenItem& it = items[i];
    if (it.traces.empty()) return 0;
    return 1.0 / (1.0 + std::exp((Threshold(it) - Activation(it, now)) / kActR.s));
  }
  void Expose(int i, double now, double weight) {
    HiddenItem& it = items[i];
    double m = Activation(it, now);
    double d = it.traces.empty() ? kActR.a : kActR.c * std::exp(m) + kActR.a;
    it.traces.push_back({now, d, weight});
  }
};

// ---- the content and the game --------------------------------------------------------------------
struct Type {
  std::string name;
  int first, count;  // items [first, first + count)
};
const std::vector<std::pair<const char*, int>> kTypes = {
    {"Num", 10},     {"Animal", 24}, {"Word", 26},    {"Vegetable", 12}, {"Transport", 14},
    {"Clothes", 12}, {"Article", 12}, {"Appliances", 12}, {"Fruit", 12},    {"People", 10}};

constexpr int kLevels = 5;
constexpr int kRound = 6;                    // 3 x 2 groups, the Link panel's default
const double kSecondsACard[kLevels] = {8, 6, 5, 3, 2};  // the frame games' per-level time limits
const double kWrongLimit[kLevels] = {8, 6, 5, 3, 2};
constexpr double kDaySeconds = 15 * 60;
constexpr double kGameOverhead = 15;  // the panel, the stars of the completion panel
// A line drawn to a card the child recognises, and one found by looking through the cards.
constexpr double kRecalledSeconds = 5, kSearchSeconds = 8;
constexpr int kDays = 30;
// Known at the end: recall of 90 % this many days after the last day.
double TestDays() {
  const char* e = std::getenv("LEARN_SIM_TEST_DAYS");
  return e ? std::atof(e) : 1.0;
}

// How the level shapes an answer: more cards to choose among, and a harder recognition (other
// drawings, listening only) that a recalled item still has to get through.
int Choices(int) { return 4; }  // the Find panel's default count; the level does not change it
double PassAtLevel(const Child& c, const HiddenItem& it, int level) {
  double x = c.ability - 0.5 * it.difficulty + 2.6 - 0.75 * (level - 1);
  return 1.0 / (1.0 + std::exp(-x));
}
// Learning per exposure: a right retrieval leaves a trace; a miss or a lucky guess, followed by the
// right card shown and named, leaves half of one.
double RightWeight(int) { return 1.0; }
double EnvOr(const char* name, double fallback) {
  const char* e = std::getenv(name);
  return e ? std::atof(e) : fallback;
}
const double kFeedbackWeight = EnvOr("LEARN_SIM_MISS_WEIGHT", 0.5);
const double kDifficultySpread = EnvOr("LEARN_SIM_DIFF_SD", 1.0);  // sd of the cards' difficulty

struct Outcome {
  double knownAtEnd = 0, hours = 0, right = 0, answers = 0, met = 0;
  double tooHardGames = 0, tooHardRuns = 0;  // games at a too-hard level before it came down
  // Where the answers went, by what the model knew of the card just before: new, being learnt,
  // known. Counted for the report only; no chooser reads it.
  double kindAnswers[3] = {}, kindRight[3] = {};
  double recallBins[5] = {};
  double predN[5] = {}, predRight[5] = {};
  double sameSession = 0, sameSessionRight = 0;  // answers to a card met under an hour before (debug)  // the model's recall of a card met before against the answer (debug)  // the hidden recall of each card as it was asked (debug only)
};
const char* const kKinds[3] = {"new", "learning", "known"};

struct Policy {
  bool adaptive;
  int fixedLevel;
  bool oracle = false;  // reads the hidden child: a yardstick of the best schedule, never Sprout's
};

// ---- the oracle: the ceiling of any schedule, from the hidden memory ------------------------------
// Not a policy Sprout could run: it reads the simulated child's traces. It fills each round with
// the cards whose exposure now buys the most of what the end counts (recall of 90 % a day after
// the last day) per second of play, in the spirit of Pavlik & Anderson (2008): the gain of a trace
// at the end, weighed by how near it brings the card to the 90 % line (a power q above 1 favours
// finishing cards begun), over the expected seconds of the answer.
struct OracleTuning {
  double q = 1.5;
  int workingSet = 0;  // 0: any card; else only the n cards the oracle sees are easiest for the child
  bool blind = false;  // knows the traces but not the card's difficulty or the child's ability
  bool pathType = false;  // the type of each game from Sprout's day path, the cards from the oracle
};
OracleTuning OracleFromEnv() {
  OracleTuning o;
  if (const char* e = std::getenv("LEARN_SIM_ORACLE_Q")) o.q = std::atof(e);
  if (const char* e = std::getenv("LEARN_SIM_ORACLE_SET")) o.workingSet = std::atoi(e);
  if (const char* e = std::getenv("LEARN_SIM_ORACLE_PATH")) o.pathType = std::atoi(e);
  if (const char* e = std::getenv("LEARN_SIM_ORACLE_BLIND")) o.blind = std::atoi(e);
  return o;
}

// The strength (sum of w age^-d) an item's traces will have at `end`.
double StrengthAt(const HiddenItem& item, double end) {
  double sum = 0;
  for (const Trace& t : item.traces) sum += t.weight * std::pow(std::max(1.0, end - t.at), -t.decay);
  return sum;
}

// The oracle's round: a type and its cards, best first.
std::vector<int> OracleRound(const Child& child, const std::vector<Type>& types, const std::vector<bool>& allowed,
                             int level, double now, double end, const OracleTuning& o, const Type** chosen,
                             const Type* only = nullptr) {
  double bestSum = -1;
  std::vector<int> best;
  for (const Type& type : types) {
    if (only && &type != only) continue;
    std::vector<std::pair<double, int>> scored;
    for (int i = 0; i < type.count; ++i) {
      int hidden = type.first + i;
      if (!allowed[hidden]) continue;
      const HiddenItem& it = child.items[hidden];
      // Blind: the traces only, every card and child taken as average (what the oracle knows of
      // who finds what hard is left out).
      double thr = o.blind ? kActR.tau : child.Threshold(it);
      double target = std::exp(thr + kActR.s * std::log(9.0));  // strength for 90 %
      double have = StrengthAt(it, end);
      double m = Activation(it, now);
      double decay = it.traces.empty() ? kActR.a : kActR.c * std::exp(m) + kActR.a;
      double x = std::pow(std::max(1.0, end - now), -decay);
      double recall = it.traces.empty() ? 0 : 1.0 / (1.0 + std::exp((thr - m) / kActR.s));
      double p = recall * (o.blind ? PassAtLevel(Child{}, HiddenItem{}, level) : PassAtLevel(child, it, level));
      auto value = [&](double strength) { return std::pow(std::min(strength, target) / target, o.q); };
      double gain = p * value(have + x * RightWeight(level)) + (1 - p) * value(have + x * kFeedbackWeight) - value(have);
      double secs = p * (kRecalledSeconds + 1) + (1 - p) * (kSearchSeconds + 2);
      scored.push_back({-gain / secs, i});
    }
    std::sort(scored.begin(), scored.end());
    if ((int)scored.size() < kRound) continue;  // a round needs its cards
    double sum = 0;
    for (int j = 0; j < kRound; ++j) sum -= scored[j].first;
    if (sum > bestSum) {
      bestSum = sum;
      best.clear();
      for (int j = 0; j < kRound; ++j) best.push_back(scored[j].second);
      *chosen = &type;
    }
  }
  return best;
}

// Children on one tablet (a kindergarten's: the corner holds six): each day they play in turn,
// every answer goes into every child's model (the items' difficulty is learnt from all of them),
// each child's memory is its own.
int Sharing() {
  const char* e = std::getenv("LEARN_SIM_SHARE");
  return e ? std::max(1, std::atoi(e)) : 6;
}

struct Kid {
  std::mt19937_64 rng;
  Child child;
  std::vector<bool> allowed;
  learn::Model model;
  std::vector<learn::Answer> answers;
  std::vector<learn::Outcome> games;
  int level = 1;
  double clock = 0;  // seconds since the first day, on the wall
  double psych = 0;  // psychological seconds
  int tooHardRun = 0;
};

Outcome Simulate(const Policy& p, uint64_t seed, int children, int share) {
  Outcome total;
  std::vector<Type> types;
  int n = 0;
  for (auto& [name, count] : kTypes) types.push_back({name, n, count}), n += count;
  std::unordered_map<std::string, std::vector<std::string>> itemsOf;
  for (const Type& t : types)
    for (int i = 0; i < t.count; ++i) itemsOf[t.name].push_back(std::to_string(i));
  const OracleTuning oracle = OracleFromEnv();
  const int64_t epoch = 1'800'000'000;

  for (int k0 = 0; k0 < children; k0 += share) {
    int group = std::min(share, children - k0);
    std::vector<Kid> kids(group);
    for (int j = 0; j < group; ++j) {
      Kid& kid = kids[j];
      kid.rng.seed(seed * 7919 + (uint64_t)(k0 + j));
      std::normal_distribution<double> unit(0, 1);
      Child& child = kid.child;
      child.ability = 0.7 * unit(kid.rng);
      child.items.resize(n);
      std::mt19937_64 itemRng(seed);  // the same items for every child
      for (HiddenItem& it : child.items) it.difficulty = kDifficultySpread * unit(itemRng);
      // The oracle's working set: the cards easiest for this child, if it keeps to some.
      kid.allowed.assign(n, true);
      if (p.oracle && oracle.workingSet > 0 && oracle.workingSet < n) {
        std::vector<std::pair<double, int>> ease;
        for (int i = 0; i < n; ++i) ease.push_back({child.items[i].difficulty, i});
        std::sort(ease.begin(), ease.end());
        kid.allowed.assign(n, false);
        for (int i = 0; i < oracle.workingSet; ++i) kid.allowed[ease[i].second] = true;
      }
      learn::Model& model = kid.model;
      model = learn::Rebuild({}, j + 1);
      if (const char* e = std::getenv("LEARN_SIM_SCALE")) model.memory.stabilityScale = std::atof(e);
      if (const char* e = std::getenv("LEARN_SIM_FIT")) model.memory.fitRate = std::atof(e);
      if (const char* e = std::getenv("LEARN_SIM_CARD_FIT")) model.memory.cardFitRate = std::atof(e);
      if (const char* e = std::getenv("LEARN_SIM_CARD_PRIOR")) model.memory.cardPrior = std::atof(e);
      if (const char* e = std::getenv("LEARN_SIM_TARGET")) model.memory.target = std::atof(e);
      if (const char* e = std::getenv("LEARN_SIM_SCALE_MIN")) model.memory.scaleMin = std::atof(e);
      if (const char* e = std::getenv("LEARN_SIM_CAP")) model.memory.rightToKnow = std::atoi(e);
      kid.level = p.adaptive ? 1 : p.fixedLevel;
    }
    for (int day = 0; day < kDays; ++day) {
      for (int j = 0; j < group; ++j) {
        Kid& kid = kids[j];
        Child& child = kid.child;
        learn::Model& model = kid.model;
        std::mt19937_64& rng = kid.rng;
        int& level = kid.level;
        double& clock = kid.clock;
        double& psych = kid.psych;
        // On a shared tablet the children come one after another, 20 minutes apart.
        double dayStart = day * 86400.0 + j * 1200.0;
        psych += (dayStart - clock) * kActR.h;
        clock = dayStart;
        double played = 0;
        std::uniform_int_distribution<int> anyType(0, (int)types.size() - 1);
        while (played + kGameOverhead < kDaySeconds) {
          int64_t now = epoch + (int64_t)clock;
          // The type: the day's path for the adaptive child, the child's own pick otherwise.
          const Type* type = &types[anyType(rng)];
          if (p.oracle && !oracle.pathType) {
            // chosen with the round below
          } else if (p.adaptive || p.oracle) {
            std::vector<learn::PathGame> g = {{"LinkGame", "logic", {}, 0}};
            for (const Type& t : types) g[0].types.push_back(t.name);
            learn::PathTuning pt;
            if (const char* e = std::getenv("LEARN_SIM_FRESH")) pt.fresh = std::atof(e);
            if (const char* e = std::getenv("LEARN_SIM_STALE")) pt.stale = std::atof(e);
            if (const char* e = std::getenv("LEARN_SIM_PDUE")) pt.due = std::atof(e);
            std::vector<learn::PathStep> path = learn::PlanDay(model, g, itemsOf, now, rng(), pt);
            for (const Type& t : types)
              if (!path.empty() && t.name == path[0].type) type = &t;
          }
          // The cards of the round.
          std::vector<int> round;
          if (p.oracle) {
            double end = psych + ((double)kDays * 86400 - clock) * kActR.h + TestDays() * 86400.0 * kActR.h;
            round = OracleRound(child, types, kid.allowed, level, psych, end, oracle, &type,
                                oracle.pathType ? type : nullptr);
          } else if (p.adaptive) {
            learn::ChoiceTuning ct;
            if (const char* e = std::getenv("LEARN_SIM_DUE")) ct.duePerRoundPercent = std::atoi(e);
            if (const char* e = std::getenv("LEARN_SIM_NEW")) ct.newPerRound = std::atoi(e);
            if (const char* e = std::getenv("LEARN_SIM_LCAP")) ct.learningCap = std::atoi(e);
            if (const char* e = std::getenv("LEARN_SIM_STRONG")) ct.dueStrongestFirst = std::atoi(e);
            if (const char* e = std::getenv("LEARN_SIM_MISSED")) ct.missedFirst = std::atoi(e);
            if (const char* e = std::getenv("LEARN_SIM_RETIRE")) ct.retireBelow = std::atof(e);
            if (std::getenv("LEARN_SIM_EASY")) ct.easiestFirstIn = "LinkGame";
            if (const char* e = std::getenv("LEARN_SIM_ASIDE")) ct.setAsideBelow = std::atof(e);
            if (const char* e = std::getenv("LEARN_SIM_ASIDE_DAYS")) ct.setAsideDays = std::atof(e);
            std::vector<int> order = learn::OrderItems(model, type->name, itemsOf[type->name], kRound, now, rng(), ct);
            round.assign(order.begin(), order.begin() + std::min<int>(kRound, (int)order.size()));
          } else {
            std::vector<int> all(type->count);
            for (int i = 0; i < type->count; ++i) all[i] = i;
            std::shuffle(all.begin(), all.end(), rng);
            round.assign(all.begin(), all.begin() + std::min(kRound, type->count));
          }
          // Too hard: the child's expected share right at this level is under 60 %.
          double expected = 0;
          for (int i : round) {
            const HiddenItem& it = child.items[type->first + i];
            double r = child.Recall(type->first + i, psych) * PassAtLevel(child, it, level);
            expected += r + (1 - r) / Choices(level);
          }
          bool tooHard = expected / round.size() < 0.6;
          // The game.
          double gameTime = 0;
          int wrong = 0;
          std::uniform_real_distribution<double> u(0, 1);
          for (int i : round) {
            int hidden = type->first + i;
            const HiddenItem& it = child.items[hidden];
            total.recallBins[std::min(4, (int)(child.Recall(hidden, psych) * 5))] += 1;
            bool recalled = u(rng) < child.Recall(hidden, psych) && u(rng) < PassAtLevel(child, it, level);
            bool right = recalled || u(rng) < 1.0 / Choices(level);
            double secs = recalled ? kRecalledSeconds + 2 * u(rng) : kSearchSeconds + 4 * u(rng);
            gameTime += secs;
            clock += secs;
            psych += secs;
            child.Expose(hidden, psych, recalled ? RightWeight(level) : kFeedbackWeight);
            if (!right) ++wrong;
            learn::Answer a{j + 1, "LinkGame", type->name, std::to_string(i), right, (int)(secs * 1000), level, false,
                            epoch + (int64_t)clock};
            const learn::Memory* seen = model.Find(type->name, a.item);
            if (seen && seen->seen && a.playedAt - seen->last < 3600)
              total.sameSession += 1, total.sameSessionRight += right;
            if (seen && seen->seen) {
              int b = std::min(4, (int)(learn::Recall(*seen, a.playedAt, model.memory) * 5));
              total.predN[b] += 1, total.predRight[b] += right;
            }
            int kind = !seen || seen->seen == 0 ? 0 : learn::IsKnown(*seen, a.playedAt, model.memory) ? 2 : 1;
            total.kindAnswers[kind] += 1;
            total.kindRight[kind] += right;
            // Every child's model on the tablet hears the answer; only this child's memory changes.
            for (Kid& other : kids) learn::Apply(other.model, a);
            kid.answers.push_back(a);
            total.right += right;
            total.answers += 1;
          }
          int stars = 1 + (gameTime < kSecondsACard[level - 1] * round.size() ? 1 : 0) +
                      (wrong < kWrongLimit[level - 1] ? 1 : 0);
          kid.games.push_back({level, stars, false, epoch + (int64_t)clock});
          clock += kGameOverhead;
          psych += kGameOverhead;
          played += gameTime + kGameOverhead;
          total.hours += (gameTime + kGameOverhead) / 3600;
          int before = level;
          if (p.adaptive) {
            if (kid.answers.size() > 64) kid.answers.erase(kid.answers.begin(), kid.answers.end() - 32);
            if (kid.games.size() > 16) kid.games.erase(kid.games.begin(), kid.games.end() - 8);
            learn::LevelTuning lt;
            if (const char* e = std::getenv("LEARN_SIM_DOWN")) lt.downShare = std::atof(e);
            level = learn::NextLevel(kid.answers, kid.games, level, lt).level;
          }
          if (tooHard) ++kid.tooHardRun;
          if (kid.tooHardRun && (!tooHard || level < before)) {
            total.tooHardGames += kid.tooHardRun;
            total.tooHardRuns += 1;
            kid.tooHardRun = 0;
          }
        }
      }
    }
    for (int j = 0; j < group; ++j) {
      Kid& kid = kids[j];
      const Child& child = kid.child;
      if (kid.tooHardRun) total.tooHardGames += kid.tooHardRun, total.tooHardRuns += 1;
      // Known at the end: recall of 90 % and more a day after the last day.
      double end = kid.psych + TestDays() * 86400.0 * kActR.h;
      for (int i = 0; i < n; ++i) total.knownAtEnd += child.Recall(i, end) >= 0.9;
      for (int i = 0; i < n; ++i) total.met += !child.items[i].traces.empty();
      if (std::getenv("LEARN_SIM_DEBUG") && k0 + j == 0) {
        int never = 0;
        std::vector<int> ex;
        for (int i = 0; i < n; ++i)
          ex.push_back((int)child.items[i].traces.size()), never += child.items[i].traces.empty();
        std::sort(ex.begin(), ex.end());
        std::fprintf(stderr, "exposures: never %d, p10 %d, median %d, p90 %d, max %d; level now %d; scale %.3f\n",
                     never, ex[n / 10], ex[n / 2], ex[n * 9 / 10], ex.back(), kid.level,
                     kid.model.memory.stabilityScale);
      }
    }
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  int children = argc > 1 ? std::atoi(argv[1]) : 40;
  uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  if (children < 1) children = 1;
  std::printf("simulated children: %d, %d days of %.0f minutes, seed %llu\n", children, kDays, kDaySeconds / 60,
              (unsigned long long)seed);
  std::printf("%-22s %12s %12s %10s %14s %8s\n", "policy", "known/child", "known/hour", "right", "too-hard run",
              "met");
  Outcome adaptive = Simulate({true, 0}, seed, children, 1);
  auto row = [&](const char* name, const Outcome& o) {
    std::printf("%-22s %12.1f %12.2f %9.1f%% %14.1f %8.1f\n", name, o.knownAtEnd / children, o.knownAtEnd / o.hours,
                100 * o.right / o.answers, o.tooHardRuns ? o.tooHardGames / o.tooHardRuns : 0.0, o.met / children);
    std::printf("%-22s", "");
    for (int j = 0; j < 3; ++j)
      std::printf("  %s %4.1f%% of answers, %4.1f%% right", kKinds[j], 100 * o.kindAnswers[j] / o.answers,
                  o.kindAnswers[j] ? 100 * o.kindRight[j] / o.kindAnswers[j] : 0.0);
    std::printf("\n");
    if (std::getenv("LEARN_SIM_DEBUG")) {
      std::printf("%-22s  hidden recall when asked:", "");
      for (double b : o.recallBins) std::printf(" %4.1f%%", 100 * b / o.answers);
      std::printf("\n%-22s  same session (under an hour): %4.1f%% of answers, %4.1f%% right", "",
                  100 * o.sameSession / o.answers, o.sameSession ? 100 * o.sameSessionRight / o.sameSession : 0.0);
      std::printf("\n%-22s  model's recall bins: answers, right:", "");
      for (int b = 0; b < 5; ++b) std::printf(" %4.1f%% %3.0f%%", 100 * o.predN[b] / o.answers, o.predN[b] ? 100 * o.predRight[b] / o.predN[b] : 0.0);
      std::printf("\n");
    }
  };
  row("adaptive", adaptive);
  Outcome oracle = Simulate({false, 1, true}, seed, children, 1);
  row("ORACLE (hidden memory)", oracle);
  Outcome fixedDefault;
  double bestPerHour = 0;
  for (int l = 1; l <= kLevels; ++l) {
    Outcome f = Simulate({false, l}, seed, children, 1);
    char name[32];
    std::snprintf(name, sizeof name, "fixed level %d", l);
    row(name, f);
    if (l == 1) fixedDefault = f;
    bestPerHour = std::max(bestPerHour, f.knownAtEnd / f.hours);
  }
  double a = adaptive.knownAtEnd / adaptive.hours, f = fixedDefault.knownAtEnd / fixedDefault.hours;
  // The same children in groups on shared tablets: only the item ratings see the others.
  int share = Sharing();
  Outcome sharedAdaptive = Simulate({true, 0}, seed, children, share);
  Outcome sharedFixed = Simulate({false, 1}, seed, children, share);
  double sa = sharedAdaptive.knownAtEnd / sharedAdaptive.hours, sf = sharedFixed.knownAtEnd / sharedFixed.hours;
  std::printf("shared tablet, %d children each: adaptive %.2f (%.1f%% right), fixed %.2f, ratio %.2f\n", share, sa,
              100 * sharedAdaptive.right / sharedAdaptive.answers, sf, sa / sf);
  std::printf("best fixed level: %.2f known/hour, ratio %.2f\n", bestPerHour, a / bestPerHour);
  double o = oracle.knownAtEnd / oracle.hours;
  std::printf("oracle, a yardstick that reads the hidden memory (never Sprout's): %.2f known/hour, ratio %.2f\n", o,
              o / f);
  // The last line is a child alone on a device: the harder case (nothing learnt from others).
  std::printf("learned per hour: adaptive %.2f, fixed %.2f, ratio %.2f\n", a, f, a / f);
  return 0;
}
