// The learning model: memory per item (FSRS-4.5), skill per game (Elo), and the choices made
// from them. Pure functions; see Learn.h for the why.
#include "Learn.h"

#include <algorithm>
#include <cmath>

namespace sprout::learn {

namespace {
constexpr double kDay = 86400.0;
// R(t, S) = (1 + kFactor * t / S)^kDecay, so that R(S, S) = 0.9.
constexpr double kDecay = -0.5;
constexpr double kFactor = 19.0 / 81.0;

enum Grade { kAgain = 1, kHard = 2, kGood = 3 };

double Clamp(double v, double lo, double hi) { return std::max(lo, std::min(hi, v)); }

uint64_t Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}
uint64_t HashOf(std::string_view s, uint64_t seed) {
  uint64_t h = 1469598103934665603ull ^ seed;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return Mix(h);
}

double InitialDifficulty(const MemoryTuning& t, int g) { return t.w[4] - (g - 3) * t.w[5]; }

// K(n) = a / (1 + b n): big steps while little is known, small ones later.
double Step(const SkillTuning& t, int n) { return t.a / (1.0 + t.b * n); }

void AppendLevelKey(std::string& key, std::string_view game, int level) {
  key.assign(game);
  key += '\x1f';
  key += std::to_string(level);
}
}  // namespace

double Logistic(double x) { return 1.0 / (1.0 + std::exp(-x)); }
double Expected(double skill, double d) { return Logistic(skill - d); }

std::string ItemKey(std::string_view type, std::string_view item) {
  std::string k;
  k.reserve(type.size() + item.size() + 1);
  k.append(type);
  k += '\x1f';
  k.append(item);
  return k;
}

// Days of this card's memory per day of the weights': the child's scale and the card's own.
static double ScaleOf(const Memory& m, const MemoryTuning& t) {
  return std::max(0.01, t.stabilityScale) * std::exp(Clamp(m.bias, t.biasMin, t.biasMax));
}

double Recall(const Memory& m, int64_t now, const MemoryTuning& tuning) {
  if (m.seen == 0 || m.stability <= 0) return 0;
  double t = std::max<double>(0, (double)(now - m.last)) / kDay / ScaleOf(m, tuning);
  return std::pow(1.0 + kFactor * t / m.stability, kDecay);
}

int64_t DueAt(const Memory& m, const MemoryTuning& t) {
  if (m.seen == 0) return 0;
  double target = Clamp(t.target, 0.01, 0.99);
  double days = m.stability * ScaleOf(m, t) * (std::pow(target, 1.0 / kDecay) - 1.0) / kFactor;
  return m.last + (int64_t)(days * kDay);
}

bool IsKnown(const Memory& m, int64_t now, const MemoryTuning& t) {
  return m.seen > 0 && m.lastRight && m.right >= t.rightToKnow && Recall(m, now, t) >= t.target;
}

bool IsDue(const Memory& m, int64_t now, const MemoryTuning& t) {
  return m.seen > 0 && (!m.lastRight || Recall(m, now, t) < t.target);
}

namespace {
// d(log-loss)/d(ln scale) of one answer to a card met before, under the recall predicted for it,
// bounded; 0 where the answer says nothing. A miss a moment after a right answer still pulls the
// scale down (the limit is finite), a right answer a moment after says next to nothing.
double ScaleGradient(const Memory& m, double scale, bool right, int64_t at) {
  if (m.seen == 0 || m.stability <= 0) return 0;
  double u = kFactor * std::max<double>(0, (double)(at - m.last)) / kDay / (m.stability * scale);
  if (u <= 0) return 0;
  static_assert(kDecay == -0.5, "the square root below is R for this decay");
  double r = 1.0 / std::sqrt(1.0 + u);
  double dr = 0.5 * u * r * r * r;
  double grad = ((right ? 1.0 : 0.0) - r) / std::max(1e-9, r * (1 - r)) * dr;
  return Clamp(grad, -2, 2);
}
}  // namespace

// The child's scale and the card's bias, each moved by the gradient of the recall predicted
// before either moves, computed once (a year of answers is 50,000 of these).
void Fit(Memory& m, MemoryTuning& t, bool right, int64_t at) {
  double scale = Clamp(t.stabilityScale, t.scaleMin, t.scaleMax);
  double grad = ScaleGradient(m, scale * std::exp(Clamp(m.bias, t.biasMin, t.biasMax)), right, at);
  if (grad == 0) return;
  if (t.cardFitRate > 0) m.bias = Clamp(m.bias + t.cardFitRate * grad, t.biasMin, t.biasMax);
  if (t.fitRate > 0) t.stabilityScale = Clamp(scale * std::exp(t.fitRate * grad), t.scaleMin, t.scaleMax);
}

void Review(Memory& m, bool right, bool hint, int64_t at, const MemoryTuning& t) {
  const double* w = t.w;
  int g = !right ? kAgain : hint ? kHard : kGood;
  if (m.seen == 0) {
    m.stability = w[g - 1];
    m.difficulty = Clamp(InitialDifficulty(t, g), 1, 10);
    m.first = at;
  } else {
    double r = Recall(m, at, t);
    double d = m.difficulty, s = m.stability;
    if (right) {
      double grow = std::exp(w[8]) * (11 - d) * std::pow(s, -w[9]) * (std::exp(w[10] * (1 - r)) - 1);
      if (g == kHard) grow *= w[15];
      m.stability = s * (1 + grow);
    } else {
      double after = w[11] * std::pow(d, -w[12]) * (std::pow(s + 1, w[13]) - 1) * std::exp(w[14] * (1 - r));
      m.stability = std::min(after, s);
    }
    m.stability = std::max(m.stability, 0.01);
    double next = d - w[6] * (g - 3);
    m.difficulty = Clamp(w[7] * InitialDifficulty(t, kGood) + (1 - w[7]) * next, 1, 10);
  }
  m.last = std::max(m.last, at);
  ++m.seen;
  // Known needs right answers of the child's own: one after a hint or a shown name is help.
  if (right && !hint) ++m.right;
  if (!right) ++m.wrong;
  if (hint) ++m.hinted;
  m.lastRight = right;
}

const Memory* Model::Find(std::string_view type, std::string_view item) const {
  auto it = items.find(ItemKey(type, item));
  return it == items.end() ? nullptr : &it->second;
}

double Model::Skill(const std::string& game) const {
  auto it = skill.find(game);
  return it == skill.end() ? 0 : it->second.value;
}

double Model::Chance(const std::string& game, std::string_view type, std::string_view item, int level) const {
  std::string key = game;
  key += '\x1f';
  key += ItemKey(type, item);
  double d = 0;
  if (auto it = difficulty.find(key); it != difficulty.end()) d += it->second.value;
  AppendLevelKey(key, game, level);
  if (auto it = levelShift.find(key); it != levelShift.end()) d += it->second.value;
  return Expected(Skill(game), d);
}

void Apply(Model& model, const Answer& a) {
  // Keys are built in one reused buffer: a year of answers is 50,000 of these.
  thread_local std::string key;
  Rating& own = a.child == model.child ? model.skill[a.game] : model.others[a.child][a.game];
  key.assign(a.game);
  key += '\x1f';
  key.append(a.type);
  key += '\x1f';
  key.append(a.item);
  Rating& item = model.difficulty[key];
  AppendLevelKey(key, a.game, a.level);
  Rating& shift = model.levelShift[key];
  const double chanceLogit = own.value - item.value;  // before this answer: the prior of a card met now
  // A right answer after a hint counts half.
  double score = a.right ? (a.hint ? 0.5 : 1.0) : 0.0;
  double err = score - Expected(own.value, item.value + shift.value);
  own.value += Step(model.skills, own.answers) * err;
  item.value -= Step(model.skills, item.answers) * err;
  shift.value -= Step(model.skills, shift.answers) * err * 0.5;
  ++own.answers;
  ++item.answers;
  ++shift.answers;

  if (a.child != model.child) return;
  key.assign(a.type);
  key += '\x1f';
  key.append(a.item);
  Memory& m = model.items[key];
  if (m.seen == 0) m.bias = Clamp(model.memory.cardPrior * chanceLogit, model.memory.biasMin, model.memory.biasMax);
  if (!a.hint) Fit(m, model.memory, a.right, a.playedAt);
  Review(m, a.right, a.hint, a.playedAt, model.memory);
  model.now = std::max(model.now, a.playedAt);
}

Model Rebuild(std::span<const Answer> answers, int64_t child) {
  Model model;
  model.child = child;
  auto older = [](const Answer& x, const Answer& y) { return x.playedAt < y.playedAt; };
  if (std::is_sorted(answers.begin(), answers.end(), older)) {
    for (const Answer& a : answers) Apply(model, a);
    return model;
  }
  std::vector<const Answer*> order;
  order.reserve(answers.size());
  for (const Answer& a : answers) order.push_back(&a);
  std::stable_sort(order.begin(), order.end(), [&](const Answer* x, const Answer* y) { return older(*x, *y); });
  for (const Answer* a : order) Apply(model, *a);
  return model;
}

namespace {
// A card this child keeps losing, waiting its days behind the rest (ChoiceTuning::setAsideBelow).
bool SetAside(const Memory& m, int64_t now, const MemoryTuning& mt, const ChoiceTuning& t) {
  return t.setAsideBelow < 0 && m.bias < t.setAsideBelow && !IsKnown(m, now, mt) &&
         (t.setAsideDays <= 0 || now - m.last < (int64_t)(t.setAsideDays * kDay));
}
}  // namespace

std::vector<int> OrderItems(const Model& model, std::string_view type, std::span<const std::string> items, int k,
                            int64_t now, uint64_t seed, const ChoiceTuning& t) {
  enum Bucket { kDue, kNew, kLearning, kKnown, kMoreDue, kMoreNew };
  struct Entry {
    int index;
    int bucket;
    double key;
    uint64_t tie;
  };
  std::vector<Entry> entries;
  entries.reserve(items.size());
  std::vector<int> fresh, retired;
  for (int i = 0; i < (int)items.size(); ++i) {
    const Memory* m = model.Find(type, items[i]);
    Entry e{i, kNew, 0, HashOf(items[i], seed)};
    if (!m || m->seen == 0) {
      fresh.push_back((int)entries.size());
    } else if (t.retireBelow > 0 && IsDue(*m, now, model.memory) && Recall(*m, now, model.memory) < t.retireBelow) {
      // As good as forgotten: taught again among the new ones, after the ones never met.
      e.key = -Recall(*m, now, model.memory);
      retired.push_back((int)entries.size());
    } else if (SetAside(*m, now, model.memory, t)) {
      // Lost again and again: it waits behind the rest of the type (never met ones included).
      e.bucket = kMoreNew;
      e.key = 1e6 - m->bias;
    } else if (IsDue(*m, now, model.memory)) {
      e.bucket = kDue;
      double r = Recall(*m, now, model.memory);
      e.key = (t.dueStrongestFirst ? -r : r) - (m->lastRight || !t.missedFirst ? 0 : 2);
    } else {
      // Not due: the nearest to due first; known ones after the ones still being learnt.
      bool known = IsKnown(*m, now, model.memory);
      e.bucket = known ? kKnown : kLearning;
      e.key = Recall(*m, now, model.memory);
    }
    entries.push_back(e);
  }
  // New items a few at a time: only newPerRound of them ahead of the known ones, unless the
  // round has room for more.
  if (!t.easiestFirstIn.empty()) {
    std::string key;
    for (int j : fresh) {
      key = t.easiestFirstIn;
      key += '\x1f';
      key += ItemKey(type, items[entries[j].index]);
      auto it = model.difficulty.find(key);
      entries[j].key = it == model.difficulty.end() ? 0 : it->second.value;
    }
    std::sort(fresh.begin(), fresh.end(), [&](int x, int y) {
      return entries[x].key != entries[y].key ? entries[x].key < entries[y].key : entries[x].tie < entries[y].tie;
    });
  } else if (!t.newInOrder) {
    std::sort(fresh.begin(), fresh.end(), [&](int x, int y) { return entries[x].tie < entries[y].tie; });
  }
  int seenCount = (int)items.size() - (int)fresh.size();
  std::sort(retired.begin(), retired.end(), [&](int x, int y) {
    return entries[x].key != entries[y].key ? entries[x].key < entries[y].key : entries[x].tie < entries[y].tie;
  });
  fresh.insert(fresh.end(), retired.begin(), retired.end());
  int learning = 0;
  for (const Entry& e : entries) learning += e.bucket == kDue || e.bucket == kLearning;
  int perRound = t.newPerRound;
  if (t.learningCap > 0) perRound = std::clamp(t.learningCap - learning, 0, perRound);
  int roomForNew = std::max(perRound, k - seenCount);
  for (int j = 0; j < (int)fresh.size(); ++j) {
    entries[fresh[j]].bucket = j < roomForNew ? kNew : kMoreNew;
    entries[fresh[j]].key = j;
  }
  // At most half a round of due and missed ones, so a round still goes mostly right; the rest
  // of them wait for the next round.
  std::vector<int> due;
  for (int j = 0; j < (int)entries.size(); ++j)
    if (entries[j].bucket == kDue) due.push_back(j);
  std::sort(due.begin(), due.end(), [&](int x, int y) {
    return entries[x].key != entries[y].key ? entries[x].key < entries[y].key : entries[x].tie < entries[y].tie;
  });
  int dueRoom = std::max(1, (k * t.duePerRoundPercent + 99) / 100);
  for (int j = dueRoom; j < (int)due.size(); ++j) entries[due[j]].bucket = kMoreDue;
  std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
    if (x.bucket != y.bucket) return x.bucket < y.bucket;
    if (x.key != y.key) return x.key < y.key;
    return x.tie < y.tie;
  });
  std::vector<int> order;
  order.reserve(entries.size());
  for (const Entry& e : entries) order.push_back(e.index);
  return order;
}

LevelChoice NextLevel(std::span<const Answer> answers, std::span<const Outcome> outcomes, int current,
                      const LevelTuning& t) {
  LevelChoice c;
  c.level = std::clamp(current, 1, std::max(1, t.top));
  // Only what was played at this level since the child last came to it.
  int n = 0, rightNoHint = 0, rightAtAll = 0;
  for (auto it = answers.rbegin(); it != answers.rend() && n < t.window; ++it) {
    if (it->level != c.level) break;
    ++n;
    if (it->right && !it->hint) ++rightNoHint;
    if (it->right) ++rightAtAll;
  }
  std::vector<const Outcome*> games;
  for (auto it = outcomes.rbegin(); it != outcomes.rend(); ++it) {
    if (it->level != c.level) break;
    games.push_back(&*it);
  }
  double share = n ? (double)rightNoHint / n : 0;
  bool allStars = (int)games.size() >= t.upGames;
  for (int i = 0; allStars && i < t.upGames; ++i) allStars = games[i]->stars >= t.upStars;
  if (c.level < t.top && allStars && n > 0 && share >= t.upShare) {
    c.level += 1;
    c.move = 1;
    return c;
  }
  if (c.level <= 1) return c;
  // Coming down looks at right answers with or without help: a hint is not a struggle.
  share = n ? (double)rightAtAll / n : 0;
  bool struggling = n >= t.downAnswers && share < t.downShare;
  // Games of one answer each (a maze, a puzzle) show it in their stars.
  bool twoPoorGames = games.size() >= 2 && games[0]->stars <= 1 && games[1]->stars <= 1 && share < t.lastGameShare;
  bool poorLastGame = !games.empty() && games[0]->stars <= 1 && n >= t.downAnswers / 2 && share < t.lastGameShare &&
                      share < t.downShare + 0.05;
  if (struggling || twoPoorGames || poorLastGame) {
    c.level -= 1;
    c.move = -1;
  }
  return c;
}

std::vector<PathStep> PlanDay(const Model& model, std::span<const PathGame> games,
                              const std::unordered_map<std::string, std::vector<std::string>>& itemsOf, int64_t now,
                              uint64_t seed, const PathTuning& t) {
  struct TypeCounts {
    int due = 0, fresh = 0;
    int64_t last = 0;  // the newest answer of the type
  };
  std::unordered_map<std::string, TypeCounts> counts;
  // Cards set aside wait in the round too: they do not draw the day to their type.
  const ChoiceTuning aside;
  auto countsOf = [&](const std::string& type) -> TypeCounts {
    if (auto it = counts.find(type); it != counts.end()) return it->second;
    TypeCounts c;
    if (auto it = itemsOf.find(type); it != itemsOf.end())
      for (const std::string& item : it->second) {
        const Memory* m = model.Find(type, item);
        if (!m) ++c.fresh;
        else if (IsDue(*m, now, model.memory) && !SetAside(*m, now, model.memory, aside)) ++c.due;
        if (m) c.last = std::max(c.last, m->last);
      }
    counts[type] = c;
    return c;
  };
  ChoiceTuning choice;
  std::vector<PathStep> path;
  std::vector<bool> used(games.size(), false);
  std::string lastAbility;
  int length = std::min<int>(t.length, (int)games.size());
  for (int step = 0; step < length; ++step) {
    double best = -1e18;
    int bestGame = -1;
    std::string bestType;
    for (int g = 0; g < (int)games.size(); ++g) {
      if (used[g]) continue;
      const PathGame& pg = games[g];
      double base = t.liking * std::log1p((double)pg.plays);
      if (!lastAbility.empty() && pg.ability == lastAbility) base -= t.sameAbility;
      auto consider = [&](const std::string& type) {
        // A game without types: one new thing, never stale (its liking speaks for it).
        TypeCounts c = type.empty() ? TypeCounts{0, 1, now} : countsOf(type);
        double score = base + t.due * std::min(c.due, t.dueCap) + t.fresh * std::min(c.fresh, choice.newPerRound);
        // A type left alone for a while comes back (never played: the most).
        double hours = c.last ? (double)(now - c.last) / 3600.0 : t.staleCapHours;
        score += t.stale * std::log1p(std::min(hours, t.staleCapHours));
        score += (double)(HashOf(pg.game + type, seed + step) % 1000) * 1e-4;  // ties differ by day
        if (score > best) {
          best = score;
          bestGame = g;
          bestType = type;
        }
      };
      if (pg.types.empty()) consider("");
      for (const std::string& type : pg.types) consider(type);
    }
    if (bestGame < 0) break;
    used[bestGame] = true;
    lastAbility = games[bestGame].ability;
    path.push_back({games[bestGame].game, bestType});
  }
  return path;
}

TypeKnowledge Knowledge(const Model& model, std::string_view type, std::span<const std::string> items, int64_t now) {
  TypeKnowledge k;
  k.type = type;
  k.total = (int)items.size();
  for (const std::string& item : items) {
    const Memory* m = model.Find(type, item);
    if (!m || m->seen == 0) continue;
    ++k.seen;
    if (IsKnown(*m, now, model.memory)) ++k.known;
    if (IsDue(*m, now, model.memory)) ++k.due;
  }
  return k;
}

std::vector<std::string> MostMissed(const Model& model, int n) {
  std::vector<std::pair<std::string, const Memory*>> missed;
  for (const auto& [key, m] : model.items)
    if (m.wrong > 0) missed.emplace_back(key, &m);
  std::sort(missed.begin(), missed.end(), [](const auto& x, const auto& y) {
    if (x.second->wrong != y.second->wrong) return x.second->wrong > y.second->wrong;
    double sx = (double)x.second->wrong / x.second->seen, sy = (double)y.second->wrong / y.second->seen;
    if (sx != sy) return sx > sy;
    return x.first < y.first;
  });
  std::vector<std::string> out;
  for (int i = 0; i < (int)missed.size() && i < n; ++i) out.push_back(missed[i].first);
  return out;
}

std::vector<std::string> DueNow(const Model& model, int64_t now, int n) {
  std::vector<std::pair<double, std::string>> due;
  for (const auto& [key, m] : model.items)
    if (IsDue(m, now, model.memory)) due.emplace_back(Recall(m, now, model.memory) - (m.lastRight ? 0 : 1), key);
  std::sort(due.begin(), due.end());
  std::vector<std::string> out;
  for (int i = 0; i < (int)due.size() && i < n; ++i) out.push_back(due[i].second);
  return out;
}

}  // namespace sprout::learn
