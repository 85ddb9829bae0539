// Physics queries and steps against raw Bullet on the same world.
//
// The level: 500 static boxes and 200 static spheres scattered over 50 x 50 m, up to 6 m
// high. Queries are those of the monsters' perception: 50 m closest-hit rays, sight lines
// (line casts, any hit), and 5 m view spheres. Each platform query runs against the very
// btCollisionWorld its raw counterpart uses; the results are checked to be the same before
// timing (same collider; ray distances within Bullet's cast tolerance; see checkAll).
//
// Steps: 500 bodies resting on a floor among 200 trigger volumes, awake (woken before each
// step) and asleep, against a raw Bullet world holding the same content.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <set>

#include "platform/physics/physics_core.h"

using namespace platform;
using platform::detail::fromBt;
using platform::detail::PhysicsCore;
using platform::detail::toBt;

namespace {

struct Level {
  Engine engine;
  PhysicsWorld* world = nullptr;
  struct Ray {
    Vec3 from, dir;
  };
  std::vector<Ray> rays;
  std::vector<std::pair<Vec3, Vec3>> lines;
  std::vector<Vec3> spheres;

  Level() {
    installPhysics(engine);
    world = engine.module<PhysicsWorld>();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> xz(-25.0f, 25.0f), y(0.0f, 6.0f), sz(0.5f, 4.0f), rad(0.3f, 1.5f);
    std::uniform_real_distribution<float> ang(0.0f, 360.0f);
    for (int i = 0; i < 700; ++i) {
      SceneObject* o = engine.createObject(i < 500 ? "Box" : "Ball");
      o->setPosition(Vec3(xz(rng), y(rng), xz(rng)));
      if (i < 500) {
        o->setRotation(angleAxis(ang(rng), kUp));
        o->addComponent<BoxCollider>()->setSize(Vec3(sz(rng), sz(rng), sz(rng)));
      } else {
        o->addComponent<SphereCollider>()->setRadius(rad(rng));
      }
    }
    world->sceneLoaded();  // as after a scene load
    // Queries start in the open, as a monster's eyes do (Bullet would report a shape it starts in).
    auto open = [&] {
      for (;;) {
        Vec3 p(xz(rng), y(rng), xz(rng));
        if (!world->checkSphere(p, 0.01f)) return p;
      }
    };
    for (int i = 0; i < 256; ++i) {
      Vec3 from = open();
      float a = ang(rng) * kDeg2Rad;
      rays.push_back({from, glm::normalize(Vec3(std::cos(a), (y(rng) - 3.0f) / 12.0f, std::sin(a)))});
      Vec3 to = open();
      if (glm::length(to - from) > 30.0f) to = from + glm::normalize(to - from) * 30.0f;
      lines.push_back({from, to});
      spheres.push_back(Vec3(xz(rng), y(rng), xz(rng)));
    }
  }
  btCollisionWorld& raw() { return world->core().world(); }
};

Level& level() {
  static Level l;
  return l;
}

const Collider* colliderOf(const btCollisionObject* o) {
  auto* s = PhysicsCore::simOf(o);
  return s && !s->colliders.empty() ? s->colliders[0]->collider : nullptr;
}

// ---- raw Bullet calls ------------------------------------------------------------------------

bool rawRay(Level& l, Vec3 from, Vec3 to, const Collider** hitCollider, float* distance) {
  btCollisionWorld::ClosestRayResultCallback cb(toBt(from), toBt(to));
  l.raw().rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
  if (!cb.hasHit()) return false;
  if (hitCollider) *hitCollider = colliderOf(cb.m_collisionObject);
  if (distance) *distance = cb.m_closestHitFraction * glm::length(to - from);
  return true;
}

// Any hit: stops narrowphase work at the first one.
struct AnyRayCallback : btCollisionWorld::RayResultCallback {
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
    m_collisionObject = r.m_collisionObject;
    m_closestHitFraction = 0;
    return 0;
  }
};

bool rawLine(Level& l, Vec3 a, Vec3 b) {
  AnyRayCallback cb;
  l.raw().rayTest(toBt(a), toBt(b), cb);
  return cb.m_collisionObject != nullptr;
}

struct GatherContacts : btCollisionWorld::ContactResultCallback {
  std::vector<const Collider*>* out;
  const btCollisionObject* self;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* other = a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
    const Collider* c = colliderOf(other);
    if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
    return 0;
  }
};

void rawOverlap(Level& l, Vec3 c, float r, std::vector<const Collider*>& out) {
  out.clear();
  btSphereShape shape(r);
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(c)));
  GatherContacts cb;
  cb.out = &out;
  cb.self = &probe;
  l.raw().contactTest(&probe, cb);
}

// ---- the same answers --------------------------------------------------------------------------

// Where the two disagree, the reason is classified:
//  - a graze: Bullet's convex ray cast stops within a tolerance of a surface (several
//    millimetres on a grazing ray, so centimetres early along it) and so may hit an edge the
//    ray passes just outside; its contact test rounds box edges by the 4 cm collision margin.
//    Counted when the ray meets the shape grown by 1 cm but not the shape shrunk by 1 cm, when
//    Bullet's point lies within 1 cm of the surface, or when the sphere's surface lies within
//    3 cm of the box;
//  - a Bullet miss: Bullet's reported hit point lies more than 1 cm off its collider (its
//    subsimplex cast fails on some rays nearly parallel to a box face);
//  - anything else is unexplained, and would be a fault of ours.
bool grazes(const Collider* c, Vec3 from, Vec3 dir, float len) {
  detail::WorldShape grown = detail::shapeNow(*c), shrunk = grown;
  grown.halfExtents += Vec3(0.01f);
  grown.radius += 0.01f;
  shrunk.halfExtents -= Vec3(0.01f);
  shrunk.radius -= 0.01f;
  float t;
  Vec3 n;
  return detail::raycastShape(grown, from, dir, len, t, n) && !detail::raycastShape(shrunk, from, dir, len, t, n);
}

float offShape(const Collider* c, Vec3 p) { return glm::length(c->closestPoint(p) - p); }

struct Agreement {
  int differ = 0, grazes = 0, bulletMisses = 0, unexplained = 0;
};

Agreement checkAll() {
  Level& l = level();
  Agreement g;
  enum Why { kGraze, kBulletMiss, kUnexplained };
  auto note = [&](Why why) {
    ++g.differ;
    (why == kGraze ? g.grazes : why == kBulletMiss ? g.bulletMisses : g.unexplained)++;
  };
  // One cast, both answers: which collider each hit first, and at what distance.
  auto compare = [&](Vec3 from, Vec3 dir, float len, bool mine, const RaycastHit& hit, bool theirs, const Collider* c,
                     float d) {
    if (mine && theirs && c == hit.collider) {
      if (std::abs(d - hit.distance) > 0.025f) note(offShape(c, from + dir * d) < 0.01f ? kGraze : kBulletMiss);
      return;
    }
    if (!mine && !theirs) return;
    bool bulletNearer = theirs && (!mine || d < hit.distance);
    if (bulletNearer && offShape(c, from + dir * d) > 0.01f) return note(kBulletMiss);
    bool explained = true;
    if (bulletNearer) explained = grazes(c, from, dir, len);
    if (mine && (!theirs || hit.distance < d)) explained = explained && grazes(hit.collider, from, dir, len);
    note(explained ? kGraze : kUnexplained);
  };
  for (auto& r : l.rays) {
    RaycastHit hit;
    bool mine = l.world->raycast(r.from, r.dir, hit, 50.0f, kAllLayers);
    const Collider* c = nullptr;
    float d = 0;
    bool theirs = rawRay(l, r.from, r.from + r.dir * 50.0f, &c, &d);
    compare(r.from, r.dir, 50.0f, mine, hit, theirs, c, d);
  }
  for (auto& [a, b] : l.lines) {
    RaycastHit hit;
    bool mine = l.world->linecast(a, b, hit, kAllLayers);
    const Collider* c = nullptr;
    float d = 0;
    bool theirs = rawRay(l, a, b, &c, &d);
    if (mine == theirs) continue;  // a line cast answers blocked or not
    compare(a, glm::normalize(b - a), glm::length(b - a), mine, hit, theirs, c, d);
  }
  std::vector<Collider*> mine;
  std::vector<const Collider*> theirs;
  for (Vec3 c : l.spheres) {
    l.world->overlapSphere(c, 5.0f, mine);
    rawOverlap(l, c, 5.0f, theirs);
    std::set<const Collider*> a(mine.begin(), mine.end()), b(theirs.begin(), theirs.end());
    if (a == b) continue;
    bool explained = true;
    for (const Collider* x : a)
      if (!b.count(x)) explained = explained && std::abs(glm::length(x->closestPoint(c) - c) - 5.0f) < 0.03f;
    for (const Collider* x : b)
      if (!a.count(x)) explained = explained && std::abs(glm::length(x->closestPoint(c) - c) - 5.0f) < 0.03f;
    note(explained ? kGraze : kUnexplained);
  }
  return g;
}

void checkSameResults(benchmark::State& state) {
  static Agreement g = [] {
    Agreement a = checkAll();
    std::fprintf(stderr,
                 "physics_queries: of 768 queries %d differ from raw Bullet: %d edge grazes, %d Bullet hits off "
                 "its collider, %d unexplained\n",
                 a.differ, a.grazes, a.bulletMisses, a.unexplained);
    return a;
  }();
  state.counters["differ"] = g.differ;
  state.counters["unexplained"] = g.unexplained;
}

// ---- query benchmarks ------------------------------------------------------------------------

void BM_Raycast50m_Platform(benchmark::State& state) {
  Level& l = level();
  checkSameResults(state);
  size_t i = 0;
  RaycastHit hit;
  for (auto _ : state) {
    auto& r = l.rays[i++ & 255];
    benchmark::DoNotOptimize(l.world->raycast(r.from, r.dir, hit, 50.0f, kAllLayers));
  }
}
BENCHMARK(BM_Raycast50m_Platform);

void BM_Raycast50m_RawBullet(benchmark::State& state) {
  Level& l = level();
  size_t i = 0;
  for (auto _ : state) {
    auto& r = l.rays[i++ & 255];
    benchmark::DoNotOptimize(rawRay(l, r.from, r.from + r.dir * 50.0f, nullptr, nullptr));
  }
}
BENCHMARK(BM_Raycast50m_RawBullet);

void BM_Linecast_Platform(benchmark::State& state) {
  Level& l = level();
  checkSameResults(state);
  size_t i = 0;
  for (auto _ : state) {
    auto& [a, b] = l.lines[i++ & 255];
    benchmark::DoNotOptimize(l.world->linecast(a, b, kAllLayers));
  }
}
BENCHMARK(BM_Linecast_Platform);

void BM_Linecast_RawBullet(benchmark::State& state) {
  Level& l = level();
  size_t i = 0;
  for (auto _ : state) {
    auto& [a, b] = l.lines[i++ & 255];
    benchmark::DoNotOptimize(rawLine(l, a, b));
  }
}
BENCHMARK(BM_Linecast_RawBullet);

void BM_OverlapSphere5m_Platform(benchmark::State& state) {
  Level& l = level();
  checkSameResults(state);
  std::vector<Collider*> out;
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(l.world->overlapSphere(l.spheres[i++ & 255], 5.0f, out));
}
BENCHMARK(BM_OverlapSphere5m_Platform);

void BM_OverlapSphere5m_RawBullet(benchmark::State& state) {
  Level& l = level();
  std::vector<const Collider*> out;
  size_t i = 0;
  for (auto _ : state) {
    rawOverlap(l, l.spheres[i++ & 255], 5.0f, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_OverlapSphere5m_RawBullet);

// ---- steps -----------------------------------------------------------------------------------

constexpr int kBodies = 500;
constexpr int kVolumes = 200;

Vec3 bodySpot(int i) { return Vec3(-44.0f + static_cast<float>(i % 25) * 3.6f, 0.5f, -36.0f + static_cast<float>(i / 25) * 3.6f); }
Vec3 volumeSpot(int i) { return Vec3(-40.0f + static_cast<float>(i % 20) * 4.2f, 1.0f, -35.0f + static_cast<float>(i / 20) * 7.5f); }

struct PlatformScene {
  Engine engine;
  PhysicsWorld* world;
  std::vector<RigidBody*> bodies;
  PlatformScene() {
    installPhysics(engine);
    world = engine.module<PhysicsWorld>();
    SceneObject* f = engine.createObject("Floor");
    f->setPosition(Vec3(0, -0.5f, 0));
    f->addComponent<BoxCollider>()->setSize(Vec3(200, 1, 200));
    for (int i = 0; i < kBodies; ++i) {
      SceneObject* o = engine.createObject("Body");
      o->setPosition(bodySpot(i));
      if (i % 2) o->addComponent<BoxCollider>();
      else o->addComponent<SphereCollider>();
      bodies.push_back(o->addComponent<RigidBody>());
    }
    for (int i = 0; i < kVolumes; ++i) {
      SceneObject* o = engine.createObject("Volume");
      o->setPosition(volumeSpot(i));
      auto* b = o->addComponent<BoxCollider>();
      b->setSize(Vec3(3, 2, 3));
      b->setTrigger(true);
    }
    for (int i = 0; i < 200; ++i) step();  // settle and fall asleep
  }
  void step() {
    world->beforePhysicsStep();
    world->physicsStep(0.02f);
  }
};

struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape floorShape{btVector3(100, 0.5f, 100)};
  btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
  btSphereShape sphereShape{0.5f};
  btBoxShape volumeShape{btVector3(1.5f, 1.0f, 1.5f)};
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> bodies;
  RawScene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Statics the usual way, as bodies of mass 0; trigger volumes as such bodies without response.
    auto fixed = [&](btCollisionShape* s, Vec3 p, int flags) {
      auto o = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, s));
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(p)));
      o->setCollisionFlags(flags);
      world.addRigidBody(o.get());
      objects.push_back(std::move(o));
    };
    fixed(&floorShape, Vec3(0, -0.5f, 0), btCollisionObject::CF_STATIC_OBJECT);
    for (int i = 0; i < kBodies; ++i) {
      btCollisionShape* s = i % 2 ? static_cast<btCollisionShape*>(&boxShape) : &sphereShape;
      btVector3 inertia;
      s->calculateLocalInertia(1.0f, inertia);
      auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, s, inertia));
      b->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(bodySpot(i))));
      world.addRigidBody(b.get());
      bodies.push_back(b.get());
      objects.push_back(std::move(b));
    }
    for (int i = 0; i < kVolumes; ++i)
      fixed(&volumeShape, volumeSpot(i), btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    for (int i = 0; i < 200; ++i) world.stepSimulation(0.02f, 0);
  }
  ~RawScene() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
};

void BM_Step500BodiesAwake_Platform(benchmark::State& state) {
  PlatformScene s;
  for (auto _ : state) {
    for (RigidBody* b : s.bodies) b->wake();
    s.step();
  }
}
BENCHMARK(BM_Step500BodiesAwake_Platform)->Unit(benchmark::kMicrosecond);

void BM_Step500BodiesAwake_RawBullet(benchmark::State& state) {
  RawScene s;
  for (auto _ : state) {
    for (btRigidBody* b : s.bodies) b->activate(true);
    s.world.stepSimulation(0.02f, 0);
  }
}
BENCHMARK(BM_Step500BodiesAwake_RawBullet)->Unit(benchmark::kMicrosecond);

void BM_Step500BodiesAsleep_Platform(benchmark::State& state) {
  PlatformScene s;
  int sleeping = 0;
  for (RigidBody* b : s.bodies) sleeping += b->isSleeping();
  state.counters["sleeping"] = sleeping;
  for (auto _ : state) s.step();
}
BENCHMARK(BM_Step500BodiesAsleep_Platform)->Unit(benchmark::kMicrosecond);

void BM_Step500BodiesAsleep_RawBullet(benchmark::State& state) {
  RawScene s;
  int sleeping = 0;
  for (btRigidBody* b : s.bodies) sleeping += !b->isActive();
  state.counters["sleeping"] = sleeping;
  for (auto _ : state) s.world.stepSimulation(0.02f, 0);
}
BENCHMARK(BM_Step500BodiesAsleep_RawBullet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
