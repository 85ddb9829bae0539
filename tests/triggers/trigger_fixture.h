#pragma once
// Shared set-up for the trigger tests: a physics world, trigger volumes, bodies that can be
// moved into them, and a witness component that notes when its object is switched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_store.h"
#include "support/validation.h"

namespace trigger_test {

struct Note {
  std::string what;  // "+name" switched on, "-name" switched off
  double time;
};
inline std::vector<Note>& notes() {
  static std::vector<Note> n;
  return n;
}
inline std::vector<std::string> noted() {
  std::vector<std::string> out;
  for (auto& n : notes()) out.push_back(n.what);
  return out;
}

// Notes its object's switching. With `blink` it switches its object off again as soon as
// it is on, so every later switch-on shows as a new note.
class Witness : public platform::Component {
public:
  static constexpr const char* kTypeName = "TestTriggerWitness";
  static void reflect(platform::TypeBuilder<Witness>& t) { t.field("blink", &Witness::blink); }
  bool blink = false;
  void onEnable() override {
    notes().push_back({"+" + object().name(), engine().time().time});
    if (blink) object().setActive(false);
  }
  void onDisable() override { notes().push_back({"-" + object().name(), engine().time().time}); }
};

// Counts messages by name with a float.
class Victim : public platform::Component {
public:
  static constexpr const char* kTypeName = "TestTriggerVictim";
  static void reflect(platform::TypeBuilder<Victim>& t) {
    t.message("Damage", &Victim::damage);
    t.message("Hurt", &Victim::damage);
    t.message("OnSignal", &Victim::onSignal);
  }
  std::vector<float> hits;
  int signals = 0;
  void damage(float amount) { hits.push_back(amount); }
  void onSignal() { ++signals; }
};

struct TriggerScriptTest : ::testing::Test {
  platform::Engine engine;
  void SetUp() override {
    testing_support::validateEveryFrame(engine);
    notes().clear();
    platform::installPhysics(engine);
  }
  // One physics step per frame.
  void frame() { engine.runFrame(0.02f); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // A trigger volume, 2 m on a side.
  platform::SceneObject* volume(const std::string& name, platform::Vec3 at = {0, 0, 0}) {
    platform::SceneObject* v = engine.createObject(name);
    v->setPosition(at);
    auto* box = v->addComponent<platform::BoxCollider>();
    box->setSize({2, 2, 2});
    box->setTrigger(true);
    return v;
  }
  // A small moving body far from every volume (move it in with `moveTo`).
  platform::SceneObject* body(const std::string& name, const std::string& tag, platform::Vec3 at = {50, 0, 0}) {
    platform::SceneObject* b = engine.createObject(name);
    b->setTag(tag);
    b->setPosition(at);
    auto* rb = b->addComponent<platform::RigidBody>();
    rb->setKinematic(true);
    rb->setUseGravity(false);
    b->addComponent<platform::BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    return b;
  }
  static void moveTo(platform::SceneObject* b, platform::SceneObject* v) { b->setPosition(v->position()); }
  static void moveAway(platform::SceneObject* b) { b->setPosition({50, 0, 0}); }
  platform::SceneLoadReport load(const std::string& json) {
    return engine.scenes().loadFromJson(nlohmann::json::parse(json), "trigger-test");
  }
};

}  // namespace trigger_test
