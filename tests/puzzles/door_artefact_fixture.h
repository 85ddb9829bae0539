#pragma once
// Shared set-up for the door and artefact tests: an engine with physics, animation and
// audio, scenes from JSON, a witness that notes its object being switched or destroyed,
// a receiver that counts signals, and trigger volumes with bodies to move into them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_store.h"
#include "puzzles/AR.h"
#include "puzzles/ArtefactCounter.h"
#include "support/validation.h"

namespace door_artefact_test {

// "+name" switched on, "-name" switched off, "xname" destroyed, "key=value" a preference
// write; each with the game time it happened at.
struct Note {
  std::string what;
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

class Witness : public platform::Component {
public:
  static constexpr const char* kTypeName = "TestDoorArtefactWitness";
  static void reflect(platform::TypeBuilder<Witness>& t) {}
  void onEnable() override { notes().push_back({"+" + object().name(), engine().time().time}); }
  void onDisable() override { notes().push_back({"-" + object().name(), engine().time().time}); }
  void onDestroy() override { notes().push_back({"x" + object().name(), engine().time().time}); }
};

// Counts the signals it is sent, with the game time of each.
class SignalCounter : public platform::Component {
public:
  static constexpr const char* kTypeName = "TestDoorArtefactSignals";
  static void reflect(platform::TypeBuilder<SignalCounter>& t) {
    t.message("OnSignal", &SignalCounter::OnSignal);
  }
  std::vector<double> times;
  void OnSignal() { times.push_back(engine().time().time); }
};

struct DoorArtefactTest : ::testing::Test {
  static constexpr float kStep = 0.02f;  // one physics step per frame
  platform::Engine engine;

  void SetUp() override {
    testing_support::validateEveryFrame(engine);
    notes().clear();
    platform::installPhysics(engine);
    platform::installAnimation(engine);
    platform::installAudio(engine);
    game::ArtefactCounter::resetShared();
    game::AR::resetShared();
    engine.prefs().onWrite = [this, events = engine.prefs().onWrite](const std::string& key, int value) {
      if (events) events(key, value);
      notes().push_back({key + "=" + std::to_string(value), engine.time().time});
    };
  }
  void TearDown() override {
    game::ArtefactCounter::resetShared();
    game::AR::resetShared();
  }

  void frame() { engine.runFrame(kStep); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  double now() const { return engine.time().time; }
  // Frames until game time has reached `t` (within rounding).
  void runUntil(double t) {
    while (now() + 1e-6 < t) frame();
  }

  // Loads a scene; `objects` is the JSON array of its objects, `assets` its assets section.
  void load(const std::string& objects, const std::string& assets = "{}") {
    const auto doc = nlohmann::json::parse(R"({"assets": )" + assets + R"(, "objects": )" + objects + "}");
    const platform::SceneLoadReport report = engine.scenes().loadFromJson(doc, "puzzle-test");
    ASSERT_TRUE(report.ok()) << report.errors.front();
    notes().clear();
  }
  platform::SceneObject* find(const std::string& name) const {
    for (platform::SceneObject* o : engine.allObjects())
      if (o->name() == name) return o;
    return nullptr;
  }
  template <class T>
  T* component(const std::string& objectName) const {
    platform::SceneObject* o = find(objectName);
    return o ? o->getComponent<T>() : nullptr;
  }

  // A small moving body far from every volume; place it with setPosition.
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
  // A trigger volume 2 m on a side.
  platform::SceneObject* volume(const std::string& name, const std::string& tag, platform::Vec3 at) {
    platform::SceneObject* v = engine.createObject(name);
    v->setTag(tag);
    v->setPosition(at);
    auto* box = v->addComponent<platform::BoxCollider>();
    box->setSize({2, 2, 2});
    box->setTrigger(true);
    return v;
  }
};

}  // namespace door_artefact_test
