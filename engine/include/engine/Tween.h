#pragma once
// Tweens and sequences in game time. A tween whose target is destroyed ends silently.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Core.h"

namespace sprout {

class SpriteRenderer;
class Graphic;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack, InBack, OutElastic, OutBounce, InOutSine };
enum class RotateMode { Fast, FastBeyond360, Shortest };
enum class LoopType { Restart, Yoyo, Incremental };

float EaseValue(Ease e, float t);

namespace detail {
struct TweenCore;
}

// A handle to a tween or a sequence. Copies refer to the same tween.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> c) : core_(std::move(c)) {}
  Tween& SetEase(Ease e);
  Tween& SetDelay(float seconds);
  Tween& SetRelative(bool relative = true);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever
  Tween& OnComplete(std::function<void()> fn);
  Tween& SetId(std::string id);
  // Stops the tween where it is; with complete, it jumps to its end and runs its completion.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  bool IsActive() const;
  bool IsPlaying() const;
  float Duration() const;
  explicit operator bool() const { return (bool)core_; }
  const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

 protected:
  std::shared_ptr<detail::TweenCore> core_;
};

// A timeline of tweens. Append puts a tween after the end, Join alongside the last appended one.
class Sequence : public Tween {
 public:
  Sequence();
  Sequence& Append(Tween t);
  Sequence& Join(Tween t);
  Sequence& Insert(float at, Tween t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float at, std::function<void()> fn);
};

// Tween factories. The owner is the target object: the tween ends when it is destroyed.
Tween DOMove(GameObject* t, Vector3 to, float duration);
Tween DOMoveX(GameObject* t, float to, float duration);
Tween DOMoveY(GameObject* t, float to, float duration);
Tween DOLocalMove(GameObject* t, Vector3 to, float duration);
Tween DOLocalMoveX(GameObject* t, float to, float duration);
Tween DOLocalMoveY(GameObject* t, float to, float duration);
Tween DOAnchorPos(GameObject* t, Vector2 to, float duration);
Tween DOAnchorPosX(GameObject* t, float to, float duration);
Tween DOAnchorPosY(GameObject* t, float to, float duration);
Tween DOScale(GameObject* t, Vector3 to, float duration);
Tween DOScale(GameObject* t, float to, float duration);
Tween DOSizeDelta(GameObject* t, Vector2 to, float duration);
Tween DOLocalRotate(GameObject* t, Vector3 to, float duration, RotateMode mode = RotateMode::Fast);
Tween DORotate(GameObject* t, Vector3 to, float duration, RotateMode mode = RotateMode::Fast);
Tween DOFade(SpriteRenderer* s, float to, float duration);
Tween DOFade(Graphic* g, float to, float duration);
Tween DOColor(Graphic* g, Color to, float duration);
Tween DOColor(SpriteRenderer* s, Color to, float duration);
// Shakes the scale by punch and back: vibrato oscillations, elasticity 0..1 how far it swings back.
Tween DOPunchScale(GameObject* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOPunchPosition(GameObject* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
// Moves along straight segments through the points, at constant speed.
Tween DOPath(GameObject* t, std::vector<Vector3> points, float duration);
Tween DOLocalPath(GameObject* t, std::vector<Vector3> points, float duration);
// A float driven by a setter; the owner ends it when destroyed.
Tween DOVirtual(Component* owner, float from, float to, float duration, std::function<void(float)> setter);

class DOTween {
 public:
  static void KillAll(bool complete = false);
  static void Kill(GameObject* target, bool complete = false);  // every tween on that object
  static void Kill(std::string_view id, bool complete = false);
  static int PlayingCount();
};

}  // namespace sprout
