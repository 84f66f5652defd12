#pragma once
// 2D physics: colliders, triggers and bodies. One world per scene, no gravity.
// A trigger pair is reported when at least one of the two colliders is a trigger and at least
// one of the two objects carries a Rigidbody2D (of any type). Callbacks come after each
// fixed step (0.02 s of game time) as enter, stay (every step) and exit, to the components of
// each collider's own object.
#include <vector>

#include "engine/Core.h"

namespace sprout {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Collider2D : public Component {
 public:
  bool isTrigger = false;
  Vector2 offset{};
  Collider2D() = default;
  Collider2D(const Collider2D& o) : Component(o), isTrigger(o.isTrigger), offset(o.offset) {}
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // World point test, ignoring whether it is a trigger.
  bool OverlapPoint(Vector2 worldPoint) const;
  void* physicsHandle = nullptr;  // engine internal
};

class BoxCollider2D : public Collider2D {
 public:
  Vector2 size{1, 1};  // local units (pixels on a widget), scaled by the object's world scale
  BoxCollider2D() = default;
  explicit BoxCollider2D(Vector2 s, bool trigger = false) : size(s) { isTrigger = trigger; }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<BoxCollider2D>(*this); }
  const char* TypeName() const override { return "BoxCollider2D"; }
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  CircleCollider2D() = default;
  explicit CircleCollider2D(float r, bool trigger = false) : radius(r) { isTrigger = trigger; }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<CircleCollider2D>(*this); }
  const char* TypeName() const override { return "CircleCollider2D"; }
};

class Rigidbody2D : public Behaviour<Rigidbody2D> {
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  bool freezeRotation = true;
  float linearDrag = 0;
  Rigidbody2D() = default;
  explicit Rigidbody2D(RigidbodyType2D t) : bodyType(t) {}
  Rigidbody2D(const Rigidbody2D& o)
      : Behaviour(o), bodyType(o.bodyType), freezeRotation(o.freezeRotation), linearDrag(o.linearDrag), velocity_(o.velocity_) {}
  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  void MovePosition(Vector2 p);
  // How far the body's solid colliders can travel from `from` (where the body would stand)
  // along `direction`, up to `distance`, before they press into a solid collider of another
  // object. A collider already touched holds the body back only from moving in deeper, so a
  // body resting against a wall can slide along it or leave it. Triggers are ignored.
  float FreeDistance(Vector2 from, Vector2 direction, float distance);
  void Awake() override;
  void OnDestroy() override;

 private:
  friend struct EngineAccess;
  Vector2 velocity_{};
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point{};
  explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
 public:
  // The collider at a world point (the most recently created one when several overlap).
  static Collider2D* OverlapPoint(Vector2 p);
  static std::vector<Collider2D*> OverlapPointAll(Vector2 p);
  // A cast with zero direction is a point test at origin.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = 1e6f);
  static int BodyCount();
};

}  // namespace sprout
