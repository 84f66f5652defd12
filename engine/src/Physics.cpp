/*
 * Keeps a Box2D world in step with the game objects and turns overlaps into trigger hooks.
 * Colliders register when enabled; a sync then builds or rebuilds one body per owning object and
 * one fixture per collider, and pushes transforms and velocities into Box2D. The fixed-step loop
 * syncs, steps Box2D, writes the results back to the objects, then detects and delivers trigger
 * events, in that order. Physics2D's queries and FreeDistance read the same bodies and sync first
 * only when something changed. All of it shares one state object; a reset drops the world and its
 * records while colliders of surviving objects stay registered.
 */
#include <box2d/box2d.h>
#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_set>

#include "Internal.h"

namespace sprout {

namespace {

struct BodyRec {
  b2Body* body = nullptr;
  RigidbodyType2D type = RigidbodyType2D::Static;
  bool hasRigidbody = false;
  Rigidbody2D* rb = nullptr;  // as found at the last sync
  // The transform last exchanged with Box2D. PhysicsSync compares the object against it, and
  // PhysicsStep updates the position after a step, so only moves made outside the simulation
  // teleport the body.
  Vector2 syncedPos{};
  float syncedAngle = 0;
};

struct FixtureRec {
  b2Fixture* fixture = nullptr;
  GameObject* owner = nullptr;
  // What the fixture was built from, to rebuild it when it changes.
  Vector2 scale{}, offset{}, size{};
  float radius = 0;
  bool trigger = false;
  const BoxCollider2D* box = nullptr;  // the collider's own kind, fixed for its life
  const CircleCollider2D* circle = nullptr;
};

struct PhysicsState {
  std::unique_ptr<b2World> world;
  std::vector<Collider2D*> colliders;  // registered (enabled, active) colliders
  std::unordered_set<const Collider2D*> listed;  // the same, to ask membership in constant time
  std::map<GameObject*, BodyRec> bodies;
  std::map<Collider2D*, FixtureRec> fixtures;
  std::set<std::pair<uint64_t, uint64_t>> pairs;  // overlapping trigger pairs by collider id
  // Refs rather than plain pointers, so a collider destroyed between two steps reads as null when
  // its exit event is sent.
  std::map<uint64_t, Ref<Collider2D>> byId;
  // Time handed to PhysicsStep but not yet simulated, carried over to the next frame.
  float accumulator = 0;
  // What the last sync saw: a point or ray query needs no new sync while nothing changed.
  uint64_t colliderChanges = 0;
  bool synced = false;
  uint64_t syncedChanges = 0, syncedColliderChanges = 0;
};

PhysicsState& P() {
  static PhysicsState p;
  return p;
}

// Made on first use, so the world comes back by itself after PhysicsReset. Gravity is zero: bodies
// move only by their velocity and by contacts.
b2World& World2D() {
  auto& p = P();
  if (!p.world) p.world = std::make_unique<b2World>(b2Vec2(0, 0));
  return *p.world;
}

// A rigidbody that no longer has an owning object counts as none.
Rigidbody2D* BodyOf(GameObject* g) {
  Rigidbody2D* rb = g->GetComponent<Rigidbody2D>();
  return rb && rb->gameObject() ? rb : nullptr;
}

void DestroyFixture(Collider2D* c) {
  auto& p = P();
  auto it = p.fixtures.find(c);
  if (it == p.fixtures.end()) return;
  if (it->second.fixture && p.world) {
    b2Body* body = it->second.fixture->GetBody();
    body->DestroyFixture(it->second.fixture);
    // A body goes with its last fixture, even one that has a rigidbody; the next EnsureFixture on
    // that object makes a new one. Callers must therefore not keep a BodyRec reference across this
    // call.
    if (!body->GetFixtureList()) {
      // The body is filed under its owner; a walk of every body made leaving a large maze
      // quadratic in its walls.
      auto bi = p.bodies.find(it->second.owner);
      // If the record under the owner is absent or holds another body, the slow walk looks for the
      // record by body.
      if (bi == p.bodies.end() || bi->second.body != body)
        for (bi = p.bodies.begin(); bi != p.bodies.end() && bi->second.body != body; ++bi) {
        }
      if (bi != p.bodies.end()) {
        p.world->DestroyBody(body);
        p.bodies.erase(bi);
      }
    }
  }
  p.fixtures.erase(it);
  c->physicsHandle = nullptr;
}

// Finds or makes the body of an object. Without a rigidbody the object gets a static body, so
// plain walls need only a collider.
BodyRec& EnsureBody(GameObject* g) {
  auto& p = P();
  Rigidbody2D* rb = BodyOf(g);
  RigidbodyType2D type = rb ? rb->bodyType : RigidbodyType2D::Static;
  auto it = p.bodies.find(g);
  if (it != p.bodies.end()) it->second.rb = rb;
  if (it != p.bodies.end() && (it->second.type != type || it->second.hasRigidbody != (rb != nullptr))) {
    // The body kind changed (a rigidbody was added or removed): rebuild it and its fixtures.
    std::vector<Collider2D*> on;
    // Gathered first and destroyed afterwards, because DestroyFixture erases from the map being
    // walked.
    for (auto& [c, f] : p.fixtures)
      if (f.owner == g) on.push_back(c);
    for (Collider2D* c : on) DestroyFixture(c);
    // Looked up again: destroying the last fixture has already removed the body and its record,
    // which leaves the old iterator invalid. Only a body that had no fixtures is still here to
    // destroy.
    it = p.bodies.find(g);
    if (it != p.bodies.end()) {
      World2D().DestroyBody(it->second.body);
      p.bodies.erase(it);
    }
    it = p.bodies.end();
  }
  if (it == p.bodies.end()) {
    b2BodyDef bd;
    bd.type = type == RigidbodyType2D::Dynamic ? b2_dynamicBody : type == RigidbodyType2D::Kinematic ? b2_kinematicBody : b2_staticBody;
    Vector3 pos = g->position();
    bd.position.Set(pos.x, pos.y);
    bd.angle = g->eulerAngles().z * Mathf::Deg2Rad;
    bd.fixedRotation = rb ? rb->freezeRotation : true;
    bd.linearDamping = rb ? rb->linearDrag : 0;
    // Bullets get continuous collision against other moving bodies too, so fast dynamic bodies do
    // not jump through each other within one step.
    bd.bullet = type == RigidbodyType2D::Dynamic;
    bd.userData.pointer = reinterpret_cast<uintptr_t>(g);
    BodyRec rec;
    rec.body = World2D().CreateBody(&bd);
    rec.type = type;
    rec.hasRigidbody = rb != nullptr;
    rec.rb = rb;
    // The body starts at the object's own place, so the sync that created it finds nothing to
    // move.
    rec.syncedPos = {pos.x, pos.y};
    rec.syncedAngle = bd.angle;
    it = p.bodies.emplace(g, rec).first;
  }
  return it->second;
}

void EnsureFixture(Collider2D* c) {
  auto& p = P();
  GameObject* g = c->gameObject();
  BodyRec& br = EnsureBody(g);
  Vector3 ls = g->lossyScale();
  // The sign of a mirrored scale is dropped, which keeps the half extents and radii below
  // positive.
  Vector2 scale{std::fabs(ls.x), std::fabs(ls.y)};
  auto* box = dynamic_cast<BoxCollider2D*>(c);
  auto* circle = dynamic_cast<CircleCollider2D*>(c);
  auto it = p.fixtures.find(c);
  if (it != p.fixtures.end()) {
    FixtureRec& f = it->second;
    // The fixture is kept only if everything it was built from still matches, including the body
    // it sits on, since EnsureBody may just have replaced that. A Box2D shape is not resized here;
    // any difference means a new fixture.
    bool same = f.scale == scale && f.offset == c->offset && f.trigger == c->isTrigger && f.owner == g &&
                f.fixture && f.fixture->GetBody() == br.body && (box ? f.size == box->size : f.radius == circle->radius);
    if (same) return;
    DestroyFixture(c);
  }
  // Asked for again because DestroyFixture may have deleted the body that br refers to.
  BodyRec& body = EnsureBody(g);
  b2FixtureDef fd;
  b2PolygonShape poly;
  b2CircleShape circ;
  Vector2 off{c->offset.x * scale.x, c->offset.y * scale.y};
  FixtureRec rec;
  rec.owner = g;
  rec.scale = scale;
  rec.offset = c->offset;
  rec.trigger = c->isTrigger;
  rec.box = box;
  rec.circle = circle;
  if (box) {
    // Box2D takes half extents: a size of 2 at scale 0.5 gives 2 * 0.5 / 2 = 0.5. The lower bound
    // keeps a box of zero width or height from becoming a degenerate polygon.
    float hx = std::max(0.001f, box->size.x * scale.x / 2), hy = std::max(0.001f, box->size.y * scale.y / 2);
    poly.SetAsBox(hx, hy, b2Vec2(off.x, off.y), 0);
    fd.shape = &poly;
    rec.size = box->size;
  } else if (circle) {
    // A circle cannot be stretched, so the larger axis wins: radius 0.5 at scale (2, 3) becomes
    // 1.5.
    circ.m_radius = std::max(0.001f, circle->radius * std::max(scale.x, scale.y));
    circ.m_p.Set(off.x, off.y);
    fd.shape = &circ;
    rec.radius = circle->radius;
  } else {
    return;
  }
  fd.isSensor = c->isTrigger;
  // The density gives dynamic bodies a mass that grows with their area; zero friction lets them
  // slide along walls without being slowed.
  fd.density = 1;
  fd.friction = 0;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
  // CreateFixture clones the shape, so the local poly and circ may go out of scope.
  rec.fixture = body.body->CreateFixture(&fd);
  c->physicsHandle = rec.fixture;
  p.fixtures[c] = rec;
}

}  // namespace

void PhysicsReset() {
  auto& p = P();
  p.fixtures.clear();
  p.bodies.clear();
  p.pairs.clear();
  // Deleting the world frees its bodies and fixtures in one go, which is why the records above are
  // cleared without destroying them one by one.
  p.world.reset();
  p.accumulator = 0;
  p.synced = false;
  // Colliders of surviving objects stay registered and get new bodies in the new world.
  std::erase_if(p.colliders, [&](Collider2D* c) {
    bool gone = !c->gameObject() || c->gameObject()->destroyed();
    if (gone) p.listed.erase(c);
    return gone;
  });
  // The old handles pointed at fixtures that were freed with the world.
  for (Collider2D* c : p.colliders) c->physicsHandle = nullptr;
}

// True when no transform, component, registered collider or collider or body setting changed
// since the last sync, so the bodies in the world are where a new sync would put them.
bool SyncCurrent() {
  auto& p = P();
  // The two counters are the cheap test. Offset, size, radius, trigger flag and body type are
  // compared one by one below because a write to those fields does not move a counter.
  if (!p.synced || p.syncedChanges != W().changes || p.syncedColliderChanges != p.colliderChanges) return false;
  for (auto& [c, f] : p.fixtures) {
    if (c->offset != f.offset || c->isTrigger != f.trigger) return false;
    if (f.box ? f.box->size != f.size : f.circle && f.circle->radius != f.radius) return false;
  }
  for (auto& [g, br] : p.bodies) {
    // The cached rb is read only once the change count has matched; adding or removing a component
    // would have moved that count.
    RigidbodyType2D type = br.rb ? br.rb->bodyType : RigidbodyType2D::Static;
    if (type != br.type) return false;
  }
  return true;
}

void PhysicsSync() {
  auto& p = P();
  // Must come before the walk over the bodies, since this is what creates them. An object without
  // a registered collider gets no body here.
  for (Collider2D* c : p.colliders) EnsureFixture(c);
  for (auto& [g, br] : p.bodies) {
    Vector3 pos = g->position();
    float ang = g->eulerAngles().z * Mathf::Deg2Rad;
    // Compared with the last exchanged transform, not with the body's own: a body nobody moved is
    // left alone, so it keeps its contacts and may sleep.
    if (Vector2{pos.x, pos.y} != br.syncedPos || ang != br.syncedAngle) {
      br.body->SetTransform(b2Vec2(pos.x, pos.y), ang);
      br.body->SetAwake(true);
      br.syncedPos = {pos.x, pos.y};
      br.syncedAngle = ang;
    }
    if (br.type != RigidbodyType2D::Static)
      if (Rigidbody2D* rb = BodyOf(g)) {
        Vector2 v = EngineAccess::Velocity(rb);
        br.body->SetLinearVelocity(b2Vec2(v.x, v.y));
      }
  }
  p.synced = true;
  p.syncedChanges = W().changes;
  p.syncedColliderChanges = p.colliderChanges;
}

// Compares this step's overlapping pairs with the previous step's and appends events: 0 for a new
// pair, 1 for one that continues, 2 for one that ended.
static void DetectTriggers(std::vector<std::tuple<int, Ref<Collider2D>, Ref<Collider2D>>>& events) {
  auto& p = P();
  std::set<std::pair<uint64_t, uint64_t>> now;
  struct Query : b2QueryCallback {
    b2Fixture* self;
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
      if (f != self) found.push_back(f);
      return true;
    }
  };
  for (auto& [c, rec] : p.fixtures) {
    if (!rec.fixture) continue;
    Query q;
    q.self = rec.fixture;
    // The query goes by bounding boxes and gives candidates only. Pairs on the same object,
    // without a trigger or without a rigidbody on either side are dropped before the costlier
    // exact shape test.
    World2D().QueryAABB(&q, rec.fixture->GetAABB(0));
    for (b2Fixture* f : q.found) {
      auto* other = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
      if (!other || other->gameObject() == c->gameObject()) continue;
      if (!c->isTrigger && !other->isTrigger) continue;
      if (!BodyOf(c->gameObject()) && !BodyOf(other->gameObject())) continue;
      if (!b2TestOverlap(rec.fixture->GetShape(), 0, f->GetShape(), 0, rec.fixture->GetBody()->GetTransform(),
                         f->GetBody()->GetTransform()))
        continue;
      uint64_t a = c->instanceId(), b = other->instanceId();
      // Each pair is found from both sides; ordering the ids makes both the same entry, so 7 with
      // 3 and 3 with 7 are stored once as (3, 7).
      now.insert({std::min(a, b), std::max(a, b)});
      p.byId[a] = c;
      p.byId[b] = other;
    }
  }
  for (auto& pr : now) events.push_back({p.pairs.count(pr) ? 1 : 0, p.byId[pr.first], p.byId[pr.second]});
  for (auto& pr : p.pairs)
    if (!now.count(pr)) events.push_back({2, p.byId[pr.first], p.byId[pr.second]});
  p.pairs = std::move(now);
  // Ids are kept only while a pair uses them, so the map does not grow with each collider ever
  // touched.
  std::erase_if(p.byId, [&](auto& kv) {
    for (auto& pr : p.pairs)
      if (pr.first == kv.first || pr.second == kv.first) return false;
    return true;
  });
}

// Calls one hook on the components of self's object. They are collected as Refs first, because a
// hook may add or remove components; one destroyed by an earlier hook is skipped. For an exit,
// other may be null.
static void Deliver(int kind, Collider2D* self, Collider2D* other) {
  if (!self || !self->gameObject() || self->gameObject()->destroyed()) return;
  std::vector<Ref<Component>> targets;
  for (auto& c : self->gameObject()->components())
    if (c) targets.emplace_back(c.get());
  for (auto& t : targets) {
    Component* c = t.Get();
    if (!c) continue;
    if (kind == 0)
      c->OnTriggerEnter2D(other);
    else if (kind == 1)
      c->OnTriggerStay2D(other);
    else
      c->OnTriggerExit2D(other);
  }
}

void PhysicsStep(float dt) {
  auto& p = P();
  if (dt <= 0) return;
  p.accumulator += dt;
  // Runs as many whole fixed steps as the time covers: with a step of 0.02, a dt of 0.05 runs two
  // and leaves 0.01. The small tolerance keeps float rounding from delaying a step that is due.
  while (p.accumulator + 1e-6f >= Time::fixedDeltaTime) {
    p.accumulator -= Time::fixedDeltaTime;
    PhysicsSync();
    World2D().Step(Time::fixedDeltaTime, 8, 3);
    for (auto& [g, br] : p.bodies) {
      if (br.type != RigidbodyType2D::Dynamic) continue;
      b2Vec2 bp = br.body->GetPosition();
      Vector3 pos = g->position();
      g->SetPosition({bp.x, bp.y, pos.z});
      // Recorded as already exchanged, or the next sync would take the simulation's own move for
      // an outside one.
      br.syncedPos = {bp.x, bp.y};
      if (Rigidbody2D* rb = BodyOf(g)) {
        b2Vec2 v = br.body->GetLinearVelocity();
        // Takes back the velocity as contacts changed it; otherwise the next sync would push the
        // old one into the body again.
        EngineAccess::Velocity(rb) = {v.x, v.y};
      }
    }
    std::vector<std::tuple<int, Ref<Collider2D>, Ref<Collider2D>>> events;
    DetectTriggers(events);
    // Collected during the step, delivered after it: callbacks may change the world freely.
    for (auto& [kind, a, b] : events) {
      // Resolved at delivery, as a callback for an earlier event may have destroyed either side.
      // With one side gone, only an exit is still sent, and the survivor gets null as the other
      // collider.
      Collider2D* ca = a.Get();
      Collider2D* cb = b.Get();
      if (ca && cb) {
        Deliver(kind, ca, cb);
        Deliver(kind, cb, ca);
      } else if (kind == 2) {
        if (ca) Deliver(2, ca, nullptr);
        if (cb) Deliver(2, cb, nullptr);
      }
    }
  }
}

// ---------------------------------------------------------------- components

void Collider2D::Awake() {}

void Collider2D::OnEnable() {
  P().colliderChanges++;
  auto& p = P();
  // The set guards against a second entry in the list if the collider is already registered.
  if (p.listed.insert(this).second) p.colliders.push_back(this);
}

void Collider2D::OnDisable() {
  auto& p = P();
  p.colliderChanges++;
  if (p.listed.erase(this)) std::erase(p.colliders, this);
  DestroyFixture(this);
  // Pairs with this collider end; the exit goes to the other side at the next step.
  uint64_t id = instanceId();
  for (auto it = p.pairs.begin(); it != p.pairs.end();) {
    if (it->first == id || it->second == id) {
      uint64_t other = it->first == id ? it->second : it->first;
      Collider2D* oc = p.byId.count(other) ? p.byId[other].Get() : nullptr;
      if (oc && oc->gameObject() && !oc->gameObject()->destroyed()) {
        Ref<Collider2D> keep(oc);
        // The exit is delivered here, while this collider is being disabled, and passes it as the
        // other side. Erasing the pair keeps the next step from sending a second exit.
        Deliver(2, oc, this);
      }
      it = p.pairs.erase(it);
    } else {
      ++it;
    }
  }
}

// For a collider that is already disabled this finds nothing left to remove and only moves the
// change count.
void Collider2D::OnDestroy() { OnDisable(); }

// Tests the fixture as the last sync left it, without syncing first; false while the collider has
// no fixture.
bool Collider2D::OverlapPoint(Vector2 wp) const {
  auto& p = P();
  auto it = p.fixtures.find(const_cast<Collider2D*>(this));
  if (it == p.fixtures.end() || !it->second.fixture) return false;
  return it->second.fixture->TestPoint(b2Vec2(wp.x, wp.y));
}

Vector2 Rigidbody2D::velocity() const { return velocity_; }
// Only stored here; PhysicsSync hands it to the body.
void Rigidbody2D::SetVelocity(Vector2 v) { velocity_ = v; }
// Moves the object at once and keeps its z; the body follows at the next sync, which sees the new
// position.
void Rigidbody2D::MovePosition(Vector2 p) {
  Vector3 pos = gameObject()->position();
  gameObject()->SetPosition({p.x, p.y, pos.z});
}

namespace {
// The distance between the cores of two shapes (their outlines without the skin radius) and
// the distance at which they touch.
struct CoreGap {
  // Two shapes overlap when core is below touch. For circles of radius 0.5 and 0.3 with centres
  // 0.6 apart, core is 0.6 and touch 0.8.
  float core = 0, touch = 0;
};
CoreGap GapOf(const b2Shape* a, const b2Transform& ta, const b2Shape* b, const b2Transform& tb) {
  b2DistanceInput in;
  in.proxyA.Set(a, 0);
  in.proxyB.Set(b, 0);
  in.transformA = ta;
  in.transformB = tb;
  in.useRadii = false;
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &in);
  return {out.distance, in.proxyA.m_radius + in.proxyB.m_radius};
}
}  // namespace

// Tells how far the body could move from the given point before a solid shape stops it, without
// moving anything. Triggers neither block nor are blocked, and a body without solid shapes gets
// the full distance.
float Rigidbody2D::FreeDistance(Vector2 from, Vector2 direction, float distance) {
  if (distance <= 0 || direction.sqrMagnitude() < 1e-12f || !gameObject()) return std::max(0.f, distance);
  if (!SyncCurrent()) PhysicsSync();
  auto& p = P();
  auto it = p.bodies.find(gameObject());
  if (it == p.bodies.end()) return distance;
  b2Body* self = it->second.body;
  const Vector2 d = direction / direction.magnitude();
  const float angle = self->GetAngle();
  auto at = [&](float s) {
    b2Transform t;
    t.Set(b2Vec2(from.x + d.x * s, from.y + d.y * s), angle);
    return t;
  };

  // The body's solid shapes and the solid shapes of others within reach of the whole move.
  std::vector<b2Fixture*> mine;
  float smallest = distance;
  b2AABB reach;
  bool any = false;
  for (b2Fixture* f = self->GetFixtureList(); f; f = f->GetNext()) {
    if (f->IsSensor()) continue;
    mine.push_back(f);
    b2AABB a, b;
    f->GetShape()->ComputeAABB(&a, at(0), 0);
    f->GetShape()->ComputeAABB(&b, at(distance), 0);
    // The angle stays fixed along the move, so the boxes at both ends together cover each position
    // between them.
    a.Combine(b);
    if (any) reach.Combine(a); else reach = a;
    any = true;
    b2AABB own;
    // Measured without rotation at the origin, to get the shape's own half extents for the step
    // length.
    f->GetShape()->ComputeAABB(&own, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
    b2Vec2 ext = own.GetExtents();
    smallest = std::min({smallest, ext.x, ext.y});
  }
  if (mine.empty()) return distance;
  struct Query : b2QueryCallback {
    b2Body* self;
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
      if (f->GetBody() != self && !f->IsSensor()) found.push_back(f);
      return true;
    }
  } q;
  q.self = self;
  World2D().QueryAABB(&q, reach);
  if (q.found.empty()) return distance;

  // Blocked where a shape overlaps another deeper than it did at the start.
  std::vector<float> startCore;
  for (b2Fixture* m : mine)
    for (b2Fixture* o : q.found) startCore.push_back(GapOf(m->GetShape(), at(0), o->GetShape(), o->GetBody()->GetTransform()).core);
  auto blocked = [&](float s) {
    // Walks startCore in the order it was filled, mine outside and found inside; both loops must
    // keep the same nesting.
    size_t k = 0;
    for (b2Fixture* m : mine)
      for (b2Fixture* o : q.found) {
        CoreGap g = GapOf(m->GetShape(), at(s), o->GetShape(), o->GetBody()->GetTransform());
        // With touch 1.0 and a start gap of 0.95, moving apart to 0.97 is free although the shapes
        // still overlap, while 0.94 blocks. This lets a body leave a contact it starts in; the
        // tolerance absorbs rounding.
        if (g.core < g.touch && g.core < startCore[k] - 1e-5f) return true;
        ++k;
      }
    return false;
  };
  // Steps of at most the smallest half extent cannot pass through anything, then halving finds
  // the contact to a hundredth of a step.
  const int steps = std::max(1, (int)std::ceil(distance / std::max(smallest, 1e-3f)));
  float free = 0;
  for (int k = 1; k <= steps; ++k) {
    // For distance 1 and smallest half extent 0.25 there are 4 steps; if 0.75 is the first blocked
    // one, the contact is searched for between 0.5 and 0.75.
    float s = distance * k / steps;
    if (!blocked(s)) {
      free = s;
      continue;
    }
    float lo = free, hi = s;
    // Eight halvings leave 1/256 of the step, about 0.001 for a step of 0.25. The result is lo,
    // the last position found free, never the blocked side.
    for (int i = 0; i < 8; ++i) {
      float mid = (lo + hi) / 2;
      (blocked(mid) ? hi : lo) = mid;
    }
    return lo;
  }
  return distance;
}

void Rigidbody2D::Awake() {}
void Rigidbody2D::OnDestroy() {
  // The object's colliders fall back to a static body without trigger reports.
  auto& p = P();
  auto it = p.bodies.find(gameObject());
  if (it != p.bodies.end()) it->second.hasRigidbody = true;  // forces a rebuild at the next sync
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 pt) {
  // A board of cells each asking in its own Update would otherwise sync every body each time.
  if (!SyncCurrent()) PhysicsSync();
  struct Query : b2QueryCallback {
    b2Vec2 p;
    std::vector<Collider2D*> found;
    bool ReportFixture(b2Fixture* f) override {
      if (f->TestPoint(p)) found.push_back(reinterpret_cast<Collider2D*>(f->GetUserData().pointer));
      return true;
    }
  } q;
  q.p = b2Vec2(pt.x, pt.y);
  // The tree query needs a box, so a tiny one around the point picks the candidates and TestPoint
  // decides exactly.
  b2AABB box;
  box.lowerBound = b2Vec2(pt.x - 0.001f, pt.y - 0.001f);
  box.upperBound = b2Vec2(pt.x + 0.001f, pt.y + 0.001f);
  World2D().QueryAABB(&q, box);
  // Highest instance id first, so OverlapPoint, which takes the front, does not depend on the
  // order in which Box2D reports fixtures. Triggers are included.
  std::sort(q.found.begin(), q.found.end(), [](Collider2D* a, Collider2D* b) { return a->instanceId() > b->instanceId(); });
  return q.found;
}

Collider2D* Physics2D::OverlapPoint(Vector2 p) {
  auto all = OverlapPointAll(p);
  return all.empty() ? nullptr : all.front();
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 dir, float distance) {
  RaycastHit2D hit;
  // A direction of no length cannot be normalized, so the cast becomes a point test at the origin;
  // the hit point is set even when no collider is found.
  if (dir.sqrMagnitude() < 1e-12f) {
    hit.collider = OverlapPoint(origin);
    hit.point = origin;
    return hit;
  }
  if (!SyncCurrent()) PhysicsSync();
  struct Cast : b2RayCastCallback {
    Collider2D* best = nullptr;
    b2Vec2 point;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2&, float fraction) override {
      best = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
      point = p;
      // Returning the fraction cuts the ray off at this hit, so later reports can only be nearer
      // and the last one kept is the closest.
      return fraction;
    }
  } cast;
  Vector2 d = dir / dir.magnitude();
  Vector2 end = origin + d * distance;
  World2D().RayCast(&cast, b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y));
  hit.collider = cast.best;
  if (cast.best) hit.point = {cast.point.x, cast.point.y};
  return hit;
}

// Reads the pointer directly instead of through World2D, so that asking for the count does not
// create a world.
int Physics2D::BodyCount() { return P().world ? P().world->GetBodyCount() : 0; }

}  // namespace sprout
