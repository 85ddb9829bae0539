#pragma once
// A world with the physics module, builders for the usual objects, and a probe component
// that writes every notification it gets into one shared journal.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "support/validation.h"

namespace physics_test {

using namespace platform;

inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

// Writes "<object>:<event>:<other object>" for triggers and collisions and keeps the last
// collision and controller hits. `react` runs inside every trigger notification.
class PhysicsProbe : public Component {
public:
  static constexpr const char* kTypeName = "PhysicsProbe";
  static void reflect(TypeBuilder<PhysicsProbe>&) {}

  std::function<void(PhysicsProbe&, const std::string& event, Collider& other)> react;
  std::vector<Collision> collisions;
  std::vector<ControllerHit> hits;
  std::function<void(PhysicsProbe&)> onStep;

  void note(const std::string& what, const Collider& other) {
    journal().push_back(object().name() + ":" + what + ":" + other.object().name());
  }
  void trigger(const std::string& what, Collider& other) {
    note(what, other);
    if (react) react(*this, what, other);
  }
  void onVolumeEnter(Collider& o) override { trigger("enter", o); }
  void onVolumeStay(Collider& o) override { trigger("stay", o); }
  void onVolumeLeave(Collider& o) override { trigger("exit", o); }
  void onContactBegin(const Collision& c) override {
    note("hit", *c.collider);
    collisions.push_back(c);
  }
  void onContactStay(const Collision& c) override { note("touch", *c.collider); }
  void onContactEnd(const Collision& c) override { note("part", *c.collider); }
  void onControllerHit(const ControllerHit& h) override { hits.push_back(h); }
  void everyPhysicsStep() override {
    if (onStep) onStep(*this);
  }
};

// Entries of the journal that start with `prefix` ("T:enter").
inline int count(const std::string& prefix) {
  int n = 0;
  for (auto& e : journal())
    if (e.rfind(prefix, 0) == 0) ++n;
  return n;
}

struct PhysicsTest : ::testing::Test {
  Engine engine;
  PhysicsWorld* world = nullptr;

  void SetUp() override {
    testing_support::validateEveryFrame(engine);
    journal().clear();
    installPhysics(engine);
    world = engine.module<PhysicsWorld>();
  }
  // Frames of exactly one physics step.
  void step(int n = 1) { engine.runFrames(n, 0.02f); }

  SceneObject* object(const std::string& name, Vec3 pos, SceneObject* parent = nullptr) {
    SceneObject* o = engine.createObject(name, parent);
    o->setPosition(pos);
    return o;
  }
  BoxCollider* box(SceneObject* o, Vec3 size, bool trigger = false) {
    auto* c = o->addComponent<BoxCollider>();
    c->setSize(size);
    c->setTrigger(trigger);
    return c;
  }
  SphereCollider* sphere(SceneObject* o, float radius, bool trigger = false) {
    auto* c = o->addComponent<SphereCollider>();
    c->setRadius(radius);
    c->setTrigger(trigger);
    return c;
  }
  RigidBody* body(SceneObject* o, bool gravity = false, bool kinematic = false) {
    auto* b = o->addComponent<RigidBody>();
    b->setUseGravity(gravity);
    b->setKinematic(kinematic);
    return b;
  }
  PhysicsProbe* probe(SceneObject* o) { return o->addComponent<PhysicsProbe>(); }
  // A static floor whose top is at y = 0.
  SceneObject* floor(const std::string& name = "Floor") {
    SceneObject* f = object(name, Vec3(0, -0.5f, 0));
    box(f, Vec3(40, 1, 40));
    return f;
  }
};

}  // namespace physics_test
