/*
 * Runs time-based animation: it maps elapsed time to an eased 0..1 value and writes positions,
 * scales, angles, colors or caller values from it. The factories near the end build a TweenCore
 * whose capture and apply closures hold the target, and the Tween and Sequence handles adjust that
 * core before it starts. New cores register themselves in the Playing list. TweensAdvance feeds
 * them frame time through Advance, which handles delay, start, evaluation and completion. A
 * sequence takes its children out of that list and drives them from its own clock. Killing only
 * sets a flag, and the next TweensAdvance drops the entry.
 */
#include <algorithm>
#include <cmath>

#include "Internal.h"

namespace sprout {

float EaseValue(Ease e, float t) {
  t = Mathf::Clamp01(t);
  // With c3 = c1 + 1, OutBack gives exactly 1 - c3 + c1 = 0 at t = 0 and InBack gives c3 - c1 = 1
  // at t = 1. In between they leave the 0..1 range: OutBack at 0.5 is about 1.088.
  const float c1 = 1.70158f, c3 = c1 + 1;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutElastic:
      // The end points are returned as they are because the formula misses 1 slightly: at t = 1 it
      // gives 1 + 0.5/1024.
      if (t == 0 || t == 1) return t;
      return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * Mathf::PI / 3)) + 1;
    case Ease::OutBounce: {
      // n1 is d1 squared, so each parabola reaches 1 where it meets its neighbour and the curve
      // has no jumps. At t = 2/2.75 the second arc gives 0.25 + 0.75 and the third gives 0.0625 +
      // 0.9375.
      const float n1 = 7.5625f, d1 = 2.75f;
      if (t < 1 / d1) return n1 * t * t;
      if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
      if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
    case Ease::InOutSine: return -(std::cos(Mathf::PI * t) - 1) / 2;
  }
  // Reached only for an Ease value without a case above, which then behaves as linear.
  return t;
}

namespace detail {
// State of one tween or one sequence; isSequence decides which half of the fields Advance uses. It
// is held by shared_ptr from the Playing list or a parent's children, so an animation goes on
// after the caller drops its handle.
struct TweenCore {
  // Simple tween
  Ref<GameObject> targetObj;
  Ref<Component> targetComp;
  bool hasTarget = false;
  std::function<bool()> capture;      // reads start values; false when the target is gone
  std::function<bool(float)> apply;   // eased 0..1 (or raw for punches); false when gone
  bool rawTime = false;               // apply gets linear time (punch, path ease applied inside)
  double duration = 0, delay = 0;
  // Negative means the delay has not been loaded yet. The first Advance copies it from delay, so
  // SetDelay still counts until then but not afterwards.
  double delayLeft = -1;
  double elapsed = 0;
  Ease ease = Ease::OutQuad;
  bool relative = false;
  // Number of passes; a negative value repeats without end. SetLoops turns 0 into 1.
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  std::function<void()> onComplete;
  std::string id;
  bool started = false, finished = false, killed = false;
  bool inSequence = false;
  uint64_t createdFrame = 0;
  // Sequence
  bool isSequence = false;
  // One timeline entry, holding either a tween or a callback. Entries stay in the order they were
  // added, not sorted by time, so two callbacks that fall due in the same step fire in that order.
  struct Child {
    double at;
    std::shared_ptr<TweenCore> tween;
    std::function<void()> callback;
    double done = 0;  // time already given to the child
    bool fired = false;
  };
  std::vector<Child> children;
  // Start time of the last appended tween, which Join reuses. Intervals, insertions and callbacks
  // leave it alone.
  double lastAppendAt = 0;
  double seqLength = 0;

  // Length of one pass, without loops or delay.
  double Length() const { return (isSequence ? seqLength : duration); }
  // A sequence has no target of its own and so counts as alive; its children are checked when they
  // are advanced themselves.
  bool TargetAlive() const {
    if (!hasTarget) return true;
    if (targetComp.Get()) return true;
    return targetObj.Get() != nullptr;
  }
};
}  // namespace detail

using detail::TweenCore;

namespace {
std::vector<std::shared_ptr<TweenCore>>& Playing() {
  static std::vector<std::shared_ptr<TweenCore>> v;
  return v;
}

// Registers the core at once, so a tween runs without any explicit play call. The creation frame
// lets TweensAdvance hold it back until a later frame.
std::shared_ptr<TweenCore> NewCore() {
  auto c = std::make_shared<TweenCore>();
  c->createdFrame = W().frame;
  Playing().push_back(c);
  return c;
}

void Finish(TweenCore& c) {
  // Set before the callback runs, so a Kill with completion from inside it finds the tween
  // finished and cannot fire it a second time.
  c.finished = true;
  if (c.onComplete) {
    // Called through a copy, because the callback may replace onComplete through a handle while it
    // is still running.
    auto fn = c.onComplete;
    fn();
  }
}

// Evaluates a simple tween at local time t (0..duration*loops).
bool Evaluate(TweenCore& c, double t) {
  double d = c.duration;
  double x;
  if (d <= 0) {
    // A tween without duration goes straight to its end value, which also avoids dividing by zero
    // below.
    x = 1;
  } else {
    int loop = (int)std::floor(t / d);
    double lt = t - loop * d;
    // At the exact end, t / d equals the loop count, which would read as the start of one more
    // pass. It is pinned to the end of the last pass instead: with d = 1, loops = 2 and t = 2,
    // loop becomes 1 and lt becomes 1.
    if (c.loops > 0 && loop >= c.loops) {
      loop = c.loops - 1;
      lt = d;
    }
    x = lt / d;
    // Odd passes run backwards, so a yoyo tween with two loops ends on its start value. The flip
    // comes before easing, so the way back retraces the same curve.
    if (c.loopType == LoopType::Yoyo && (loop % 2) == 1) x = 1 - x;
  }
  float v = c.rawTime ? (float)x : EaseValue(c.ease, (float)x);
  return c.apply ? c.apply(v) : true;
}

// Gives a tween dt more seconds; returns the time it did not use (it ended within dt).
double Advance(TweenCore& c, double dt) {
  if (c.killed || c.finished) return dt;
  if (c.delayLeft < 0) c.delayLeft = c.delay;
  if (c.delayLeft > 0) {
    // Time left over after the delay goes to the tween in the same call: a step of 0.5 with 0.2 of
    // delay left advances it by 0.3.
    double take = std::min(dt, c.delayLeft);
    c.delayLeft -= take;
    dt -= take;
    if (c.delayLeft > 1e-12) return 0;
  }
  // A lost target kills the tween without calling onComplete.
  if (!c.TargetAlive()) {
    c.killed = true;
    return 0;
  }
  // Start values are read here rather than at creation, so an appended tween begins from wherever
  // the earlier ones left the object. The flag also keeps capture from running twice, which
  // matters because some captures change their own target data.
  if (!c.started) {
    c.started = true;
    if (c.capture && !c.capture()) {
      c.killed = true;
      return 0;
    }
  }
  if (c.isSequence) {
    double total = c.seqLength;
    int loops = c.loops;
    // 1e300 stands for no end, so the clamp below never stops an endless sequence.
    double end = loops < 0 ? 1e300 : total * std::max(loops, 1);
    double before = c.elapsed;
    c.elapsed = std::min(end, c.elapsed + dt);
    double used = c.elapsed - before;
    // Within the current loop.
    double t = c.elapsed;
    if (total > 0 && loops != 1) {
      // The pass is taken from the time before this step, so a step that crosses a boundary still
      // completes the old pass first. With total = 2, elapsed 1.5 and a step of 1, loopEnd is 2
      // and rest is 0.5.
      int loop = (int)std::floor(before / total);
      double loopEnd = (loop + 1) * total;
      if (c.elapsed >= loopEnd && c.elapsed < end) {
        // Finish this loop, then restart the timeline from the top.
        double rest = c.elapsed - loopEnd;
        c.elapsed = loopEnd;
        t = total;
        for (auto& ch : c.children) {
          // Gives each child just the time it still lacks in this pass; the outer max keeps a
          // child that has had its share from getting a negative step.
          if (ch.tween) Advance(*ch.tween, std::max(0.0, std::min(t - ch.at, ch.tween->Length()) - ch.done));
          if (!ch.tween && !ch.fired && t + kTimeEps >= ch.at) { ch.fired = true; if (ch.callback) ch.callback(); }
        }
        for (auto& ch : c.children) {
          // Rewinds the entries so they can play again. The child's started flag stays set, so the
          // next pass reuses the start values captured in the first one.
          ch.done = 0;
          ch.fired = false;
          if (ch.tween) { ch.tween->elapsed = 0; ch.tween->finished = false; ch.tween->delayLeft = -1; }
        }
        // Recursion plays the remainder on the rewound timeline, and a long step can cross several
        // passes this way. The time clamped off at the very end is added to what the inner call
        // returns.
        return Advance(c, rest) + (dt - used);
      }
      t = c.elapsed - loop * total;
    }
    for (auto& ch : c.children) {
      // A callback or a child's completion in this loop may have killed the sequence, so the
      // remaining entries must not run.
      if (c.killed) return 0;
      if (t + kTimeEps < ch.at) continue;
      if (ch.tween) {
        // Children receive the difference between where they should be and what they have had.
        // With a 1 s and a 2 s tween appended, a step from 0.9 to 1.1 gives the first its last 0.1
        // and the second its first 0.1.
        double want = std::min(t - ch.at, ch.tween->Length());
        // The second condition lets a child of zero length start, since its wanted time never
        // exceeds done.
        if (want > ch.done || (!ch.tween->started && want >= 0)) {
          Advance(*ch.tween, want - ch.done);
          ch.done = want;
        }
      } else if (!ch.fired) {
        ch.fired = true;
        if (ch.callback) ch.callback();
      }
    }
    // The tolerance lets accumulated rounding in elapsed still count as the end.
    if (c.elapsed >= end - kTimeEps) {
      Finish(c);
      return dt - used;
    }
    return 0;
  }
  double end = c.loops < 0 ? 1e300 : c.duration * std::max(c.loops, 1);
  double before = c.elapsed;
  c.elapsed = std::min(end, c.elapsed + dt);
  // The final value is applied before Finish, so onComplete sees the object in its end state.
  if (!Evaluate(c, c.elapsed)) {
    c.killed = true;
    return 0;
  }
  if (c.elapsed >= end - kTimeEps) {
    Finish(c);
    // Returns the overshoot: a 1 s tween at 0.9 given 0.3 stops at 1 and hands back 0.2.
    return dt - (c.elapsed - before);
  }
  return 0;
}

void Jump(TweenCore& c) {
  // Completes at once: the end state, then the completion call.
  if (c.killed || c.finished) return;
  double len = c.isSequence ? c.seqLength : c.duration;
  int loops = c.loops < 0 ? 1 : std::max(c.loops, 1);
  // Skips any delay that has not run out, which would otherwise use up the time given below.
  c.delayLeft = 0;
  // Goes through Advance, so start values are still captured and children and callbacks still run.
  // The extra microsecond covers rounding and is clamped off at the end: a 2 s tween with three
  // loops at 1.5 is given 4.5 plus that margin.
  Advance(c, len * loops - c.elapsed + 1e-6);
}

// Common base of the factories. Callers that need the core inside their closures pass null here
// and fill in capture and apply afterwards.
Tween Make(GameObject* obj, Component* comp, double dur, std::function<bool()> capture, std::function<bool(float)> apply) {
  auto c = NewCore();
  c->hasTarget = true;
  if (obj) c->targetObj = obj;
  if (comp) c->targetComp = comp;
  // A tween made for a null target is born dead: the caller still gets a handle it can chain on,
  // and no value is ever applied.
  if (!obj && !comp) c->killed = true;
  c->duration = std::max(0.0, dur);
  c->capture = std::move(capture);
  c->apply = std::move(apply);
  return Tween(c);
}

template <class Get, class Set>
Tween VecTween(GameObject* t, Vector3 to, float dur, Get get, Set set) {
  // Shared storage, because capture writes these values and apply, a separate closure, reads them
  // later.
  auto from = std::make_shared<Vector3>();
  auto target = std::make_shared<Vector3>(to);
  Ref<GameObject> ref(t);
  std::shared_ptr<TweenCore>* self = nullptr;
  (void)self;
  Tween tw = Make(t, nullptr, dur, nullptr, nullptr);
  // The closures are stored in the core itself, so a shared_ptr here would form a cycle and the
  // core would never be freed.
  std::weak_ptr<TweenCore> wc = tw.core();
  tw.core()->capture = [ref, from, target, wc, get]() {
    GameObject* g = ref.Get();
    if (!g) return false;
    *from = get(g);
    // Read at start time because SetRelative is called after the factory has returned. From 3 with
    // a target of 2, the tween then ends at 5.
    if (auto c = wc.lock(); c && c->relative) *target = *from + *target;
    return true;
  };
  tw.core()->apply = [ref, from, target, set](float v) {
    GameObject* g = ref.Get();
    if (!g) return false;
    set(g, Vector3::Lerp(*from, *target, v));
    return true;
  };
  return tw;
}
}  // namespace

// ---------------------------------------------------------------- handles

Tween& Tween::SetEase(Ease e) {
  if (core_) core_->ease = e;
  return *this;
}
Tween& Tween::SetDelay(float s) {
  if (core_) core_->delay = std::max(0.f, s);
  return *this;
}
Tween& Tween::SetRelative(bool r) {
  if (core_) core_->relative = r;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType t) {
  if (core_) {
    core_->loops = loops == 0 ? 1 : loops;
    core_->loopType = t;
  }
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (core_) core_->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::SetId(std::string id) {
  if (core_) core_->id = std::move(id);
  return *this;
}
void Tween::Kill(bool complete) {
  if (!core_) return;
  if (complete) Jump(*core_);
  core_->killed = true;
}
bool Tween::IsActive() const { return core_ && !core_->killed && !core_->finished; }
bool Tween::IsPlaying() const { return IsActive() && core_->started; }
// Length of a single pass, so neither loops nor delay are included.
float Tween::Duration() const { return core_ ? (float)core_->Length() : 0; }

Sequence::Sequence() {
  core_ = NewCore();
  core_->isSequence = true;
  core_->ease = Ease::Linear;
}

// Moves a tween into a sequence. Its delay, duration and loops are read now, so set them before
// adding it; later changes do not resize the timeline.
static void Adopt(const std::shared_ptr<TweenCore>& seq, const std::shared_ptr<TweenCore>& t, double at) {
  if (!t) return;
  t->inSequence = true;
  // Leaves the sequence as the one driver; still listed, the tween would also be advanced by the
  // frame.
  std::erase(Playing(), t);
  double len = t->delay + t->Length() * std::max(1, t->loops);
  seq->children.push_back({at, t, nullptr, 0, false});
  // The child's own delay is part of its slot in the timeline.
  seq->seqLength = std::max(seq->seqLength, at + len);
  t->duration = t->duration;  // keep
  // A child's Length() must include its delay for the timeline clamp.
  if (t->delay > 0 && !t->isSequence) {
    // Fold the delay into the slot: the child starts delay seconds after 'at'.
    seq->children.back().at = at + t->delay;
    // Cleared because the delay now sits in the start time and would otherwise be waited for
    // twice. A 1 s tween with 0.5 delay added at 2 starts at 2.5, and its slot ends at 3.5.
    t->delay = 0;
  }
}

Sequence& Sequence::Append(Tween t) {
  // The current end is read before Adopt extends it.
  double at = core_->seqLength;
  core_->lastAppendAt = at;
  Adopt(core_, t.core(), at);
  return *this;
}
Sequence& Sequence::Join(Tween t) {
  Adopt(core_, t.core(), core_->lastAppendAt);
  return *this;
}
Sequence& Sequence::Insert(float at, Tween t) {
  Adopt(core_, t.core(), at);
  return *this;
}
Sequence& Sequence::AppendInterval(float s) {
  // Adds no entry; it only moves the end, so the next Append or AppendCallback lands later. Join
  // still lines up with the last appended tween.
  core_->seqLength += std::max(0.f, s);
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  core_->children.push_back({core_->seqLength, nullptr, std::move(fn), 0, false});
  return *this;
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
  // Insertion does not shift other entries; the timeline just grows if the callback lies past its
  // end.
  core_->children.push_back({at, nullptr, std::move(fn), 0, false});
  core_->seqLength = std::max(core_->seqLength, (double)at);
  return *this;
}

// ---------------------------------------------------------------- factories

Tween DOMove(GameObject* t, Vector3 to, float d) {
  return VecTween(t, to, d, [](GameObject* g) { return g->position(); }, [](GameObject* g, Vector3 v) { g->SetPosition(v); });
}
Tween DOMoveX(GameObject* t, float to, float d) {
  Vector3 p = t ? t->position() : Vector3{};
  // Only x carries meaning in the from and to vectors. The setter rereads the position each time
  // and replaces that one axis, so tweens on different axes can run on the same object together.
  auto tw = VecTween(t, {to, 0, 0}, d, [](GameObject* g) { return Vector3{g->position().x, 0, 0}; },
                     [](GameObject* g, Vector3 v) { Vector3 p = g->position(); p.x = v.x; g->SetPosition(p); });
  (void)p;
  return tw;
}
Tween DOMoveY(GameObject* t, float to, float d) {
  return VecTween(t, {0, to, 0}, d, [](GameObject* g) { return Vector3{0, g->position().y, 0}; },
                  [](GameObject* g, Vector3 v) { Vector3 p = g->position(); p.y = v.y; g->SetPosition(p); });
}
Tween DOLocalMove(GameObject* t, Vector3 to, float d) {
  return VecTween(t, to, d, [](GameObject* g) { return g->localPosition(); }, [](GameObject* g, Vector3 v) { g->SetLocalPosition(v); });
}
Tween DOLocalMoveX(GameObject* t, float to, float d) {
  return VecTween(t, {to, 0, 0}, d, [](GameObject* g) { return Vector3{g->localPosition().x, 0, 0}; },
                  [](GameObject* g, Vector3 v) { Vector3 p = g->localPosition(); p.x = v.x; g->SetLocalPosition(p); });
}
Tween DOLocalMoveY(GameObject* t, float to, float d) {
  return VecTween(t, {0, to, 0}, d, [](GameObject* g) { return Vector3{0, g->localPosition().y, 0}; },
                  [](GameObject* g, Vector3 v) { Vector3 p = g->localPosition(); p.y = v.y; g->SetLocalPosition(p); });
}
Tween DOAnchorPos(GameObject* t, Vector2 to, float d) {
  return VecTween(t, to, d, [](GameObject* g) { return Vector3(g->anchoredPosition()); },
                  [](GameObject* g, Vector3 v) { g->SetAnchoredPosition({v.x, v.y}); });
}
Tween DOAnchorPosX(GameObject* t, float to, float d) {
  // As with the other single-axis tweens, the axis not animated is read back on each step instead
  // of being captured.
  return VecTween(t, {to, 0, 0}, d, [](GameObject* g) { return Vector3{g->anchoredPosition().x, 0, 0}; },
                  [](GameObject* g, Vector3 v) { g->SetAnchoredPosition({v.x, g->anchoredPosition().y}); });
}
Tween DOAnchorPosY(GameObject* t, float to, float d) {
  return VecTween(t, {0, to, 0}, d, [](GameObject* g) { return Vector3{0, g->anchoredPosition().y, 0}; },
                  [](GameObject* g, Vector3 v) { g->SetAnchoredPosition({g->anchoredPosition().x, v.y}); });
}
Tween DOScale(GameObject* t, Vector3 to, float d) {
  return VecTween(t, to, d, [](GameObject* g) { return g->localScale(); }, [](GameObject* g, Vector3 v) { g->SetLocalScale(v); });
}
Tween DOScale(GameObject* t, float to, float d) { return DOScale(t, Vector3{to, to, to}, d); }
Tween DOSizeDelta(GameObject* t, Vector2 to, float d) {
  return VecTween(t, to, d, [](GameObject* g) { return Vector3(g->sizeDelta()); },
                  [](GameObject* g, Vector3 v) { g->SetSizeDelta({v.x, v.y}); });
}

// Interpolates Euler angles per axis, in local or world space.
static Tween RotateTween(GameObject* t, Vector3 to, float d, RotateMode mode, bool local) {
  auto from = std::make_shared<Vector3>();
  auto target = std::make_shared<Vector3>(to);
  Ref<GameObject> ref(t);
  Tween tw = Make(t, nullptr, d, nullptr, nullptr);
  std::weak_ptr<TweenCore> wc = tw.core();
  tw.core()->capture = [=]() {
    GameObject* g = ref.Get();
    if (!g) return false;
    *from = local ? g->localEulerAngles() : g->eulerAngles();
    Vector3 goal = *target;
    if (auto c = wc.lock(); c && c->relative) goal = *from + goal;
    // From 350 to 10 the difference is 20, so the goal becomes 370 and the object turns 20 degrees
    // instead of 340 back. FastBeyond360 skips this and keeps the goal as given, so 0 to 720 makes
    // two full turns.
    if (mode != RotateMode::FastBeyond360) {
      // Along the shortest way round on each axis.
      goal = {from->x + Mathf::DeltaAngle(from->x, goal.x), from->y + Mathf::DeltaAngle(from->y, goal.y),
              from->z + Mathf::DeltaAngle(from->z, goal.z)};
    }
    *target = goal;
    return true;
  };
  tw.core()->apply = [=](float v) {
    GameObject* g = ref.Get();
    if (!g) return false;
    Vector3 e = Vector3::Lerp(*from, *target, v);
    if (local)
      g->SetLocalEulerAngles(e);
    else
      g->SetEulerAngles(e);
    return true;
  };
  return tw;
}
Tween DOLocalRotate(GameObject* t, Vector3 to, float d, RotateMode m) { return RotateTween(t, to, d, m, true); }
Tween DORotate(GameObject* t, Vector3 to, float d, RotateMode m) { return RotateTween(t, to, d, m, false); }

template <class C, class Get, class Set>
static Tween ColorTween(C* comp, Color to, bool alphaOnly, float d, Get get, Set set) {
  auto from = std::make_shared<Color>();
  Ref<C> ref(comp);
  Tween tw = Make(nullptr, comp, d, nullptr, nullptr);
  tw.core()->capture = [=]() {
    C* c = ref.Get();
    if (!c) return false;
    *from = get(c);
    return true;
  };
  tw.core()->apply = [=](float v) {
    C* c = ref.Get();
    if (!c) return false;
    // For a fade, red, green and blue come from the current color on both ends, so the tween
    // changes alpha alone and keeps color changes made meanwhile by other code.
    Color cur = get(c);
    Color goal = alphaOnly ? Color{cur.r, cur.g, cur.b, to.a} : to;
    Color start = alphaOnly ? Color{cur.r, cur.g, cur.b, from->a} : *from;
    set(c, Color::Lerp(start, goal, v));
    return true;
  };
  return tw;
}
Tween DOFade(SpriteRenderer* s, float to, float d) {
  // The zeros are placeholders; with alphaOnly set, only the alpha of this color is used.
  return ColorTween(s, Color{0, 0, 0, to}, true, d, [](SpriteRenderer* c) { return c->color; },
                    [](SpriteRenderer* c, Color v) { c->color = v; });
}
Tween DOFade(Graphic* g, float to, float d) {
  return ColorTween(g, Color{0, 0, 0, to}, true, d, [](Graphic* c) { return c->color; }, [](Graphic* c, Color v) { c->color = v; });
}
Tween DOColor(Graphic* g, Color to, float d) {
  return ColorTween(g, to, false, d, [](Graphic* c) { return c->color; }, [](Graphic* c, Color v) { c->color = v; });
}
Tween DOColor(SpriteRenderer* s, Color to, float d) {
  return ColorTween(s, to, false, d, [](SpriteRenderer* c) { return c->color; }, [](SpriteRenderer* c, Color v) { c->color = v; });
}

// Offset of a punch at linear time x: swings around the start, shrinking to nothing at the end.
static float PunchCurve(float x, int vibrato, float elasticity) {
  if (x >= 1) return 0;
  // vibrato counts half swings. With 10 of them and elasticity 0.5, x = 0.05 gives 1 * 0.95, and x
  // = 0.15 gives -1 * 0.5 * 0.85 = -0.425.
  float s = std::sin(x * Mathf::PI * std::max(1, vibrato));
  // Scales only the swing against the punch direction; at elasticity 0 the object never passes
  // behind its start.
  if (s < 0) s *= Mathf::Clamp01(elasticity);
  return s * (1 - x);
}

static Tween PunchTween(GameObject* t, Vector3 punch, float d, int vibrato, float elasticity, bool scale) {
  auto from = std::make_shared<Vector3>();
  Ref<GameObject> ref(t);
  Tween tw = Make(t, nullptr, d, nullptr, nullptr);
  // PunchCurve shapes the motion itself, so it needs unbiased time, and SetEase has no effect on a
  // punch.
  tw.core()->rawTime = true;
  tw.core()->capture = [=]() {
    GameObject* g = ref.Get();
    if (!g) return false;
    *from = scale ? g->localScale() : g->localPosition();
    return true;
  };
  tw.core()->apply = [=](float x) {
    GameObject* g = ref.Get();
    if (!g) return false;
    // Computed from the captured start rather than the current value, so offsets do not pile up
    // and the last step lands back on the start.
    Vector3 v = *from + punch * PunchCurve(x, vibrato, elasticity);
    if (scale)
      g->SetLocalScale(v);
    else
      g->SetLocalPosition(v);
    return true;
  };
  return tw;
}
Tween DOPunchScale(GameObject* t, Vector3 p, float d, int v, float e) { return PunchTween(t, p, d, v, e, true); }
Tween DOPunchPosition(GameObject* t, Vector3 p, float d, int v, float e) { return PunchTween(t, p, d, v, e, false); }

static Tween PathTween(GameObject* t, std::vector<Vector3> pts, float d, bool local) {
  auto path = std::make_shared<std::vector<Vector3>>(std::move(pts));
  auto lengths = std::make_shared<std::vector<float>>();
  Ref<GameObject> ref(t);
  Tween tw = Make(t, nullptr, d, nullptr, nullptr);
  std::weak_ptr<TweenCore> wc = tw.core();
  // Set as the default for even speed along the path; a later SetEase can still replace it.
  tw.core()->ease = Ease::Linear;
  tw.core()->capture = [=]() {
    GameObject* g = ref.Get();
    if (!g) return false;
    Vector3 start = local ? g->localPosition() : g->position();
    if (auto c = wc.lock(); c && c->relative)
      for (auto& p : *path) p = p + start;
    // Inserted after the relative shift, or the start point would be offset by itself. This
    // changes the shared path, so it relies on capture running once.
    path->insert(path->begin(), start);
    // Running distance from the start to each point, with the same indexes as path.
    lengths->assign(1, 0);
    for (size_t i = 1; i < path->size(); ++i) lengths->push_back(lengths->back() + Vector3::Distance((*path)[i - 1], (*path)[i]));
    return true;
  };
  tw.core()->apply = [=](float v) {
    GameObject* g = ref.Get();
    if (!g) return false;
    if (path->empty()) return true;
    float total = lengths->back();
    Vector3 p = path->back();
    // At v of 1 or more, or when all points coincide, the last point is used directly.
    if (total > 0 && v < 1) {
      // Searching by distance keeps the speed equal across long and short segments. For points
      // (0,0,0), (3,0,0), (3,4,0) the lengths are 0, 3, 7; v = 0.5 wants 3.5, which is 0.125 into
      // the second segment, at (3,0.5,0).
      float want = v * total;
      size_t i = 1;
      while (i < lengths->size() && (*lengths)[i] < want) ++i;
      if (i < lengths->size()) {
        float seg = (*lengths)[i] - (*lengths)[i - 1];
        // Repeated points give a segment of zero length, where dividing would fail.
        float f = seg > 0 ? (want - (*lengths)[i - 1]) / seg : 1;
        p = Vector3::Lerp((*path)[i - 1], (*path)[i], f);
      }
    }
    if (local)
      g->SetLocalPosition(p);
    else
      g->SetPosition(p);
    return true;
  };
  return tw;
}
Tween DOPath(GameObject* t, std::vector<Vector3> pts, float d) { return PathTween(t, std::move(pts), d, false); }
Tween DOLocalPath(GameObject* t, std::vector<Vector3> pts, float d) { return PathTween(t, std::move(pts), d, true); }

Tween DOVirtual(Component* owner, float from, float to, float d, std::function<void(float)> setter) {
  Ref<Component> ref(owner);
  Tween tw = Make(nullptr, owner, d, nullptr, nullptr);
  tw.core()->apply = [=](float v) {
    // The owner only ties the tween to a lifetime: once it is gone, setter is no longer called and
    // the tween is killed.
    if (!ref.Get()) return false;
    setter(from + (to - from) * v);
    return true;
  };
  return tw;
}

// ---------------------------------------------------------------- the tween phase

void TweensAdvance(float dt) {
  auto& v = Playing();
  uint64_t frame = W().frame;
  // Callbacks run below may create tweens or move them into a sequence, which changes the list.
  // The copy keeps the iteration valid and its cores alive; tweens made during the pass wait for a
  // later frame.
  auto snapshot = v;
  for (auto& c : snapshot) {
    // Checked at each turn, since an earlier tween's callback in this same pass may have killed or
    // adopted this one.
    if (c->killed || c->finished || c->inSequence) continue;
    // A tween starts counting in the frame after it was made, as a timed wait does.
    if (c->createdFrame >= frame) continue;
    Advance(*c, dt);
  }
  std::erase_if(v, [](auto& c) { return c->killed || c->finished || c->inSequence; });
}

void TweensReset() {
  // Flagged before the list is cleared, so handles still held elsewhere report inactive. No
  // completion callbacks run.
  for (auto& c : Playing()) c->killed = true;
  Playing().clear();
}

// A sequence matches if any child, at any depth, acts on the object, so killing by object stops
// the whole sequence and not just that child.
static bool Targets(const TweenCore& c, const GameObject* g) {
  if (c.targetObj.Get() == g) return true;
  if (Component* comp = c.targetComp.Get()) return comp->gameObject() == g;
  for (auto& ch : c.children)
    if (ch.tween && Targets(*ch.tween, g)) return true;
  return false;
}

void DOTween::KillAll(bool complete) {
  // Jump can run completion callbacks that add tweens to the list. Those are not in the copy and
  // so survive the call.
  auto snapshot = Playing();
  for (auto& c : snapshot) {
    if (complete) Jump(*c);
    c->killed = true;
  }
}
void DOTween::Kill(GameObject* target, bool complete) {
  auto snapshot = Playing();
  for (auto& c : snapshot)
    if (Targets(*c, target)) {
      if (complete) Jump(*c);
      c->killed = true;
    }
}
void DOTween::Kill(std::string_view id, bool complete) {
  auto snapshot = Playing();
  // Looks at top-level entries only, so the id of a tween inside a sequence is not found here;
  // give the id to the sequence.
  for (auto& c : snapshot)
    if (c->id == id) {
      if (complete) Jump(*c);
      c->killed = true;
    }
}
int DOTween::PlayingCount() {
  int n = 0;
  for (auto& c : Playing())
    if (!c->killed && !c->finished && !c->inSequence) ++n;
  return n;
}

}  // namespace sprout
